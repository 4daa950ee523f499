#pragma once

#include <cstdint>
#include <memory>

#include "Framework/NewFramework/Graphics/Objects/RenderableObject.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"

// An untextured drawable of six vertex-coloured vertices forming one rectangle: 0 (left, top),
// 1 (right, top), 2 and 3 (right, bottom), 4 (left, bottom), 5 (left, top), top being the smaller
// y. Coloured quads and filled arcs derive from it. The node is a virtual base, so a class that
// also derives from another node class shares one node with it.
class CRenderableColouredObject : public CRenderableObject<CSharedPositionableObject, SColouredVertex>
{
public:
    static constexpr uint32_t kVertexCount = 6;

    CRenderableColouredObject();
    ~CRenderableColouredObject() override;

    // --- Node overrides ---
    // True when the point lies strictly inside the vertices' box moved by the node's own
    // position; the factor is not used.
    bool HitTest(CVec2 point, float factor) override;

    // --- Vertices ---
    // Lays the rectangle's positions out from the size and alignment and clears the stale flag;
    // colours stay as they are.
    void SetVerts();
    // Nothing: the rectangle already holds its offset. Derived classes call it after reshaping.
    void SetSizeTrans() {}
};
