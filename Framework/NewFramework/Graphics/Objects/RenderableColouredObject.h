#pragma once

#include <cstdint>
#include <memory>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"

// An untextured drawable of six vertex-coloured vertices forming one rectangle: 0 (left, top),
// 1 (right, top), 2 and 3 (right, bottom), 4 (left, bottom), 5 (left, top), top being the smaller
// y. Coloured quads and filled arcs derive from it. The node is a virtual base, so a class that
// also derives from another node class shares one node with it.
class CRenderableColouredObject : public virtual CBasePositionableObject
{
public:
    static constexpr uint32_t kVertexCount = 6;

    CRenderableColouredObject();
    ~CRenderableColouredObject() override;

    // --- Node overrides: size and alignment mark the vertices for rebuilding ---
    // True when the point lies strictly inside the vertices' box moved by the node's own
    // position; the factor is not used.
    bool HitTest(CVec2 point, float factor) override;
    void SetWH(CVec2 size) override;
    void SetW(float w) override;
    void SetH(float h) override;
    void SetAlignmentX(SPRITE_ALIGNMENT alignment) override;
    void SetAlignmentY(SPRITE_ALIGNMENT alignment) override;
    void SetAlignmentXY(SPRITE_ALIGNMENT alignmentX, SPRITE_ALIGNMENT alignmentY) override;

    // --- Bounds in the parent's frame, rotation ignored ---
    virtual float GetMinX() const;
    virtual float GetMinY() const;
    virtual float GetMaxX() const;
    virtual float GetMaxY() const;
    virtual CVec2 GetMinXY() const;
    virtual CVec2 GetMaxXY() const;

    // --- Vertices ---
    // Lays the rectangle's positions out from the size and alignment and clears the stale flag;
    // colours stay as they are.
    void SetVerts();
    // Nothing: the rectangle already holds its offset. Derived classes call it after reshaping.
    void SetSizeTrans() {}

    bool AreVerticesStale() const { return m_bStaleVertices; }
    uint32_t GetVertexCount() const { return m_uVertexCount; }
    const SColouredVertex* GetVertices() const { return m_pVertices.get(); }
    const CVec2& GetAlignmentOffset() const { return m_vAlignmentOffset; }

protected:
    bool m_bStaleVertices = false; // the derived class decides when its vertices are first built
    uint32_t m_uVertexCount = kVertexCount;
    CVec2 m_vAlignmentOffset;
    std::unique_ptr<SColouredVertex[]> m_pVertices; // always six, in the object's frame
};
