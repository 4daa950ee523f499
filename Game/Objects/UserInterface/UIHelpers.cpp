#include "Game/Objects/UserInterface/UIHelpers.h"

#include <cmath>
#include <optional>

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
const SSpriteInfo* FindPanelFrame(CTextureManager* textures, const std::string& sheet, const std::string& name)
{
    return textures ? textures->GetSpriteInfoPtr(sheet, name) : nullptr;
}

CVec2 PanelFrameSize(const SSpriteInfo* frame)
{
    return frame ? CVec2(frame->fW, frame->fH) : CVec2();
}

struct SPanelInsets
{
    CVec2 topLeft;
    CVec2 bottomRight;
};
// The background builder's insets, set on its first call (main thread only).
std::optional<SPanelInsets> g_bgInsets;
// What a fitted label keeps clear of its button's edge.
constexpr float kLabelMargin = 4.0f;
} // namespace

namespace UIHelpers
{
CNineSlice* CreateInset(CVec2 position, CVec2 size, CTextureManager* textures, const std::string& sheet,
                        const std::string& prefix)
{
    auto frame = [&](const char* suffix) { return FindPanelFrame(textures, sheet, prefix + suffix); };

    // A whole mirrored frame from one corner and two edges.
    auto* panel = new CNineSlice(frame("_top_left"), frame("_top_mid"), frame("_mid_left"), frame("_fill"), true);

    // Five pieces with their own frames, unmirrored.
    const CVec2 unmirrored(1.0f, 1.0f);
    panel->SetNineSliceSprite(NINE_SLICE_BOTTOM_LEFT, frame("_bottom_left"), unmirrored, SPRITE_ALIGNMENT_LEFT,
                              SPRITE_ALIGNMENT_BOTTOM);
    panel->SetNineSliceSprite(NINE_SLICE_BOTTOM, frame("_bottom_mid"), unmirrored, SPRITE_ALIGNMENT_CENTRE,
                              SPRITE_ALIGNMENT_BOTTOM);
    panel->SetNineSliceSprite(NINE_SLICE_BOTTOM_RIGHT, frame("_bottom_right"), unmirrored, SPRITE_ALIGNMENT_RIGHT,
                              SPRITE_ALIGNMENT_BOTTOM);
    panel->SetNineSliceSprite(NINE_SLICE_TOP_RIGHT, frame("_top_right"), unmirrored, SPRITE_ALIGNMENT_RIGHT,
                              SPRITE_ALIGNMENT_TOP);
    panel->SetNineSliceSprite(NINE_SLICE_RIGHT, frame("_mid_right"), unmirrored, SPRITE_ALIGNMENT_RIGHT,
                              SPRITE_ALIGNMENT_CENTRE);

    // Insets, place and size.
    panel->SetFillInsets(CVec2(5.0f, 5.0f), CVec2(5.0f, 5.0f));
    panel->SetXY(position);
    panel->SetWH(size);
    return panel;
}

CNineSlice* CreateBG(CVec2 position, CVec2 size, CTextureManager* textures, const std::string& sheet,
                     const std::string& prefix)
{
    auto frame = [&](const char* suffix) { return FindPanelFrame(textures, sheet, prefix + suffix); };

    // The corners always come from the shared sheet.
    const SSpriteInfo* corner1 = FindPanelFrame(textures, "shared_sheet", prefix + "corner_01");
    const SSpriteInfo* corner2 = FindPanelFrame(textures, "shared_sheet", prefix + "corner_02");

    // The mirrored frame.
    auto* panel = new CNineSlice(corner1, frame("top"), frame("edge"), frame("mid"), true);

    // Five pieces of their own; a scale of 0 keeps the piece's own (the right side stays mirrored).
    panel->SetNineSliceSprite(NINE_SLICE_BOTTOM_LEFT, corner2, CVec2(1.0f, 1.0f), SPRITE_ALIGNMENT_LEFT,
                              SPRITE_ALIGNMENT_BOTTOM);
    panel->SetNineSliceSprite(NINE_SLICE_BOTTOM, frame("bottom"), CVec2(1.0f, 1.0f), SPRITE_ALIGNMENT_CENTRE,
                              SPRITE_ALIGNMENT_BOTTOM);
    panel->SetNineSliceSprite(NINE_SLICE_BOTTOM_RIGHT, corner2, CVec2(0.0f, 1.0f), SPRITE_ALIGNMENT_LEFT,
                              SPRITE_ALIGNMENT_BOTTOM);
    panel->SetNineSliceSprite(NINE_SLICE_TOP_RIGHT, corner1, CVec2(0.0f, 1.0f), SPRITE_ALIGNMENT_LEFT,
                              SPRITE_ALIGNMENT_TOP);
    panel->SetNineSliceSprite(NINE_SLICE_RIGHT, frame("edge"), CVec2(0.0f, 1.0f), SPRITE_ALIGNMENT_LEFT,
                              SPRITE_ALIGNMENT_CENTRE);

    // Insets from the corners of the first call, kept for the whole run.
    if (!g_bgInsets)
    {
        const CVec2 size1 = PanelFrameSize(corner1);
        const CVec2 size2 = PanelFrameSize(corner2);
        g_bgInsets = SPanelInsets{CVec2(size1.x, size1.y - 1.0f), CVec2(size2.x - 1.0f, size2.y)};
    }
    panel->SetFillInsets(g_bgInsets->topLeft, g_bgInsets->bottomRight);

    // Place and size.
    panel->SetXY(position);
    panel->SetWH(size);
    return panel;
}

void ResetBGInsets()
{
    g_bgInsets.reset();
}
CTextObject* AddText(const std::shared_ptr<CFont>& font, const std::string& text, CVec2 at, float scale,
                     SPRITE_ALIGNMENT alignX, SPRITE_ALIGNMENT alignY, CBasePositionableObject* parent)
{
    auto* object = parent->AddChild(std::make_unique<CTextObject>(at, font, text));
    object->SetScale(scale, scale);
    object->SetAlignmentXY(alignX, alignY);
    return object;
}

namespace
{
// UTF-8 code points of the text: every byte that does not continue a sequence.
size_t CodePoints(const std::string& text)
{
    size_t count = 0;
    for (const unsigned char byte : text)
    {
        if ((byte & 0xC0) != 0x80)
            ++count;
    }
    return count;
}
} // namespace

void FitTextWithEllipsis(CTextObject* text, const std::string& content, float room)
{
    if (text == nullptr)
        return;
    text->SetText(content);
    if (content.empty())
        return;
    text->RefreshVertices();
    if (text->GetW() <= room)
        return;
    std::string shown = content + "...";
    text->SetText(shown);
    text->RefreshVertices();
    // Each pass drops one code point; the pass count bounds the loop whatever the bytes are.
    const size_t passes = CodePoints(shown);
    for (size_t pass = 0, points = CodePoints(shown); pass < passes && points > 4; ++pass, points = CodePoints(shown))
    {
        shown = StringHelper::SubStringUTF8(shown, 0, points - 4) + "...";
        text->SetText(shown);
        text->RefreshVertices();
        if (text->GetW() <= room)
            return;
    }
}

void FitTextToRoom(CTextObject* text, const std::string& content, float room, float scale, float smallestScale)
{
    if (text == nullptr)
        return;
    text->SetScale(scale, scale);
    text->SetText(content);
    text->RefreshVertices();
    const float width = std::abs(text->GetW());
    if (content.empty() || width <= room)
        return;
    // The width follows the scale: the scale that makes it the room's, unless that is too small.
    const float fitted = room > 0.0f ? scale * room / width : 0.0f;
    if (fitted >= smallestScale)
    {
        text->SetScale(fitted, fitted);
        return;
    }
    text->SetScale(smallestScale, smallestScale);
    FitTextWithEllipsis(text, content, room);
}

void FitLabelInButton(CTextObject* label)
{
    const CBasePositionableObject* button = label != nullptr ? label->GetParent() : nullptr;
    if (button == nullptr)
        return;
    const float room = 2.0f * (button->GetHalfSize().x - std::abs(label->GetX()) - kLabelMargin);
    if (room > 0.0f)
        label->ScaleToFit(room, 0.0f);
}
} // namespace UIHelpers
