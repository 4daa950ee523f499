#pragma once
// Measuring a drawn screen the way a player reads it: the box each node covers in window points,
// and whether a label, a button or a picture stays inside the panel it belongs to.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"

namespace panel_boxes
{
// A node's box in window points, from its world origin, its alignment and its concatenated scale.
struct SBox
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
};

inline SBox BoxOf(const CBasePositionableObject& node)
{
    // The world position is worked out (and cached) on asking, through a non-const call.
    const CVec3 at = const_cast<CBasePositionableObject&>(node).GetAbsoluteXYZ();
    // The concatenated scale holds the node's own, which the size does not.
    const CVec2 scale = node.GetScaleConcat();
    const float w = node.GetSize().x * scale.x;
    const float h = node.GetSize().y * scale.y;
    SBox box;
    switch (node.GetAlignmentX())
    {
    case SPRITE_ALIGNMENT_LEFT:
        box.left = at.x;
        break;
    case SPRITE_ALIGNMENT_RIGHT:
        box.left = at.x - w;
        break;
    default:
        box.left = at.x - w * 0.5f;
        break;
    }
    switch (node.GetAlignmentY())
    {
    case SPRITE_ALIGNMENT_TOP:
        box.top = at.y;
        break;
    case SPRITE_ALIGNMENT_BOTTOM:
        box.top = at.y - h;
        break;
    default:
        box.top = at.y - h * 0.5f;
        break;
    }
    box.right = box.left + w;
    box.bottom = box.top + h;
    return box;
}

// The window in points, as the layouts see it.
inline SBox WindowBox()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    return {0.0f, 0.0f, static_cast<float>(globals->screenWidth.load()),
            static_cast<float>(globals->screenHeight.load())};
}

inline SBox Union(const SBox& a, const SBox& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// What a compound draws: its parts that are not transparent and draw a cell; else the node's box.
inline SBox DrawnBoxOf(const CBasePositionableObject& node)
{
    const auto* compound = dynamic_cast<const CCompoundSprite*>(&node);
    bool any = false;
    SBox drawn;
    if (compound != nullptr)
    {
        for (CSprite* part : compound->GetParts())
        {
            if (part == nullptr || part->GetSpriteInfoStruct() == nullptr ||
                part->GetCornerAlpha(SPRITE_CORNER_TOP_LEFT) <= 0.0f)
                continue;
            drawn = any ? Union(drawn, BoxOf(*part)) : BoxOf(*part);
            any = true;
        }
    }
    return any ? drawn : BoxOf(node);
}

// Half a point of slack: boxes are rounded to whole points when placed.
constexpr float kSlack = 0.5f;

inline bool Inside(const SBox& inner, const SBox& outer)
{
    return inner.left >= outer.left - kSlack && inner.right <= outer.right + kSlack &&
           inner.top >= outer.top - kSlack && inner.bottom <= outer.bottom + kSlack;
}

inline bool Overlap(const SBox& a, const SBox& b)
{
    return a.left < b.right - kSlack && b.left < a.right - kSlack && a.top < b.bottom - kSlack &&
           b.top < a.bottom - kSlack;
}

inline std::string Describe(const SBox& box)
{
    return "[" + std::to_string(box.left) + ", " + std::to_string(box.top) + " .. " + std::to_string(box.right) + ", " +
           std::to_string(box.bottom) + "]";
}

// Every visible text with words under the node (the node first).
inline void CollectShownTexts(const CBasePositionableObject& node, std::vector<const CTextObject*>& texts)
{
    const auto* text = dynamic_cast<const CTextObject*>(&node);
    if (text != nullptr && text->GetVisibleConcat() && text->GetText().find_first_not_of(' ') != std::string::npos)
        texts.push_back(text);
    for (const CBasePositionableObject& child : node.GetChildren())
        CollectShownTexts(child, texts);
}

// Every visible text under the node lies inside the box.
inline void ExpectTextsInside(const CBasePositionableObject& node, const SBox& box, const std::string& what)
{
    std::vector<const CTextObject*> texts;
    CollectShownTexts(node, texts);
    for (const CTextObject* text : texts)
    {
        const SBox drawn = BoxOf(*text);
        EXPECT_GT(drawn.Width(), 0.0f) << what << ": \"" << text->GetText() << "\" has no width";
        EXPECT_TRUE(Inside(drawn, box)) << what << ": \"" << text->GetText() << "\" " << Describe(drawn)
                                        << " runs past " << Describe(box);
    }
}
} // namespace panel_boxes
