#pragma once
// What one frame draws, object by object, with the box each covers on screen: the render
// manager tells the frame of every object that asks for a batch while the frame is listening.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Render/DrawWatcher.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"

// An axis-aligned box in design points; empty until a point is added.
struct SDrawnBox
{
    CVec2 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    CVec2 max{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};

    bool IsEmpty() const { return min.x > max.x || min.y > max.y; }
    float Width() const { return IsEmpty() ? 0.0f : max.x - min.x; }
    float Height() const { return IsEmpty() ? 0.0f : max.y - min.y; }
    float Area() const { return Width() * Height(); }
    void Add(CVec2 point)
    {
        min.x = std::min(min.x, point.x);
        min.y = std::min(min.y, point.y);
        max.x = std::max(max.x, point.x);
        max.y = std::max(max.y, point.y);
    }
    void Add(const SDrawnBox& other)
    {
        if (other.IsEmpty())
            return;
        Add(other.min);
        Add(other.max);
    }
    // Whether the other box lies inside this one grown by the slack on every side.
    bool Holds(const SDrawnBox& other, float slack) const
    {
        return !IsEmpty() && !other.IsEmpty() && other.min.x >= min.x - slack && other.min.y >= min.y - slack &&
               other.max.x <= max.x + slack && other.max.y <= max.y + slack;
    }
    SDrawnBox Intersection(const SDrawnBox& other) const
    {
        SDrawnBox both;
        both.min = CVec2(std::max(min.x, other.min.x), std::max(min.y, other.min.y));
        both.max = CVec2(std::min(max.x, other.max.x), std::min(max.y, other.max.y));
        return both;
    }
    CVec2 Centre() const { return CVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
};

// One object the frame drew.
struct SDrawnObject
{
    CBasePositionableObject* node = nullptr;
    ::SDrawnBox box;                      // its vertices in the world's frame
    bool visible = false;                 // some vertex is not fully transparent
    const CTextObject* text = nullptr;    // set for a text
    std::string said;                     // the text's words as drawn: a frame's end may delete it
    const CSprite* sprite = nullptr;      // set for a sprite (a text is not one)
    const SSpriteInfo* picture = nullptr; // the sprite's frame as drawn: a tick box shows its state by it
};

// Listens to the render manager while it lives; Clear starts the next frame's record. A walk
// records thousands of frames of hundreds of objects: the record keeps its slots, their texts'
// memory and its table of seen nodes from frame to frame instead of allocating them anew, which
// under the sanitizers was most of what a recorded object cost.
class CDrawnFrame : public IDrawWatcher
{
public:
    CDrawnFrame() { CRenderManager::GetSingletonPtr()->SetDrawWatcher(this); }
    ~CDrawnFrame() override { CRenderManager::GetSingletonPtr()->SetDrawWatcher(nullptr); }
    CDrawnFrame(const CDrawnFrame&) = delete;
    CDrawnFrame& operator=(const CDrawnFrame&) = delete;

    void Clear();
    // The objects of the frame, in the order they were drawn.
    std::span<const SDrawnObject> Objects() const { return {m_objects.data(), m_count}; }

    // Records the object, once a frame, with the box its vertices cover.
    void ObjectDrawn(CBasePositionableObject& object) override;

private:
    // Whether the node was not yet seen this frame; marks it seen.
    bool MarkSeen(const CBasePositionableObject* node);

    // One slot of the seen table: the node it holds counts only when stamped with this frame.
    struct SSeenSlot
    {
        const CBasePositionableObject* node = nullptr;
        uint32_t frame = 0;
    };

    std::vector<SDrawnObject> m_objects; // the first m_count are this frame's; the rest wait for reuse
    size_t m_count = 0;
    std::vector<SSeenSlot> m_seen; // open addressing, a power of two in size, at most half full
    size_t m_seenCount = 0;
    uint32_t m_frame = 1;
};
