#include "tests/Support/DrawnFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "Framework/NewFramework/Graphics/Objects/RenderableColouredObject.h"
#include "Framework/NewFramework/Graphics/Objects/RenderableTextureObject.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"
#include "Framework/NewFramework/Math/Types/Matrix.h"

namespace
{
template <class TVertex>
void AddVertices(SDrawnObject& drawn, const TVertex* vertices, uint32_t count, const CMatrix* matrix)
{
    if (vertices == nullptr || count == 0)
        return;
    // 1. The vertices' own box, and whether any of them shows.
    SDrawnBox own;
    bool finite = true;
    for (uint32_t i = 0; i < count; ++i)
    {
        own.Add(CVec2(vertices[i].x, vertices[i].y));
        finite = finite && std::isfinite(vertices[i].x) && std::isfinite(vertices[i].y);
        if (vertices[i].colour.A() > 0)
            drawn.visible = true;
    }
    // 2. A matrix that neither turns nor shears moves x by x alone and y by y alone, each in one
    // sense: the corners of the own box go where the outermost vertices go, to the same bits.
    if (matrix == nullptr || (finite && matrix->m[1] == 0.0f && matrix->m[4] == 0.0f))
    {
        for (CVec2 corner : {own.min, own.max})
        {
            float point[2] = {corner.x, corner.y};
            if (matrix)
                matrix->MultiplyPoint2f(point, point);
            drawn.box.Add(CVec2(point[0], point[1]));
        }
        return;
    }
    // 3. Any other matrix moves every vertex.
    for (uint32_t i = 0; i < count; ++i)
    {
        float point[2] = {vertices[i].x, vertices[i].y};
        matrix->MultiplyPoint2f(point, point);
        drawn.box.Add(CVec2(point[0], point[1]));
    }
}
} // namespace

void CDrawnFrame::Clear()
{
    m_count = 0;
    m_seenCount = 0;
    // A new stamp empties every slot at once; on the stamp's wrap they are emptied by hand.
    if (++m_frame == 0)
    {
        for (SSeenSlot& slot : m_seen)
            slot = SSeenSlot();
        m_frame = 1;
    }
}

bool CDrawnFrame::MarkSeen(const CBasePositionableObject* node)
{
    if (2 * (m_seenCount + 1) > m_seen.size())
    {
        const std::vector<SSeenSlot> previous = std::move(m_seen);
        m_seen.assign(std::max<size_t>(1024, 2 * previous.size()), SSeenSlot());
        m_seenCount = 0;
        for (const SSeenSlot& slot : previous)
            if (slot.frame == m_frame)
                MarkSeen(slot.node);
    }
    const size_t mask = m_seen.size() - 1;
    // Nodes are allocated at least 16 bytes apart: the low bits say nothing.
    size_t at = (reinterpret_cast<uintptr_t>(node) >> 4) * 0x9E3779B97F4A7C15ull & mask;
    while (m_seen[at].frame == m_frame)
    {
        if (m_seen[at].node == node)
            return false;
        at = (at + 1) & mask;
    }
    m_seen[at] = {node, m_frame};
    ++m_seenCount;
    return true;
}

void CDrawnFrame::ObjectDrawn(CBasePositionableObject& object)
{
    if (!MarkSeen(&object))
        return;
    if (m_count == m_objects.size())
        m_objects.emplace_back();
    // The slot's text keeps its memory for the words of this frame's.
    SDrawnObject& drawn = m_objects[m_count++];
    std::string said = std::move(drawn.said);
    said.clear();
    drawn = SDrawnObject();
    drawn.said = std::move(said);
    drawn.node = &object;
    drawn.text = dynamic_cast<const CTextObject*>(&object);
    if (drawn.text != nullptr)
        drawn.said = drawn.text->GetText();
    if (auto* sprite = dynamic_cast<CSprite*>(&object))
    {
        drawn.sprite = sprite;
        drawn.picture = sprite->GetSpriteInfoStruct();
    }
    if (const auto* textured = dynamic_cast<const CRenderableTextureObject*>(&object))
    {
        // A static sprite's vertices already hold its own transform.
        const CMatrix* matrix = &object.GetTransform();
        if (drawn.sprite && drawn.sprite->IsStatic())
            matrix = object.GetParent() ? &object.GetParent()->GetTransform() : nullptr;
        AddVertices(drawn, textured->GetVertices(), textured->GetVertexCount(), matrix);
        if (drawn.sprite && drawn.sprite->GetEffectiveColourMultiplier().w <= 0.0f)
            drawn.visible = false;
    }
    else if (const auto* coloured = dynamic_cast<const CRenderableColouredObject*>(&object))
        AddVertices(drawn, coloured->GetVertices(), coloured->GetVertexCount(), &object.GetTransform());
}
