#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/RenderableBounds.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

// The node as a virtual base, for drawables that a class may combine with another node class
// while keeping one node.
class CSharedPositionableObject : public virtual CBasePositionableObject
{
};

// What the textured and the coloured drawables share: a vertex array in the object's frame, the
// alignment offset of its box against the node's position, the size and alignment setters that
// mark the vertices stale, and the bounds in the parent's frame. TNode is the node as a plain base
// or as a virtual one (CSharedPositionableObject); TVertex is the vertex record.
template <class TNode, class TVertex> class CRenderableObject : public TNode
{
public:
    ~CRenderableObject() override = default;

    // --- Node overrides: size and alignment mark the vertices for rebuilding ---
    void SetWH(CVec2 size) override
    {
        this->CBasePositionableObject::SetWH(size);
        m_bStaleVertices = true;
    }
    void SetW(float w) override
    {
        this->CBasePositionableObject::SetW(w);
        m_bStaleVertices = true;
    }
    void SetH(float h) override
    {
        this->CBasePositionableObject::SetH(h);
        m_bStaleVertices = true;
    }
    void SetAlignmentX(SPRITE_ALIGNMENT alignment) override
    {
        this->CBasePositionableObject::SetAlignmentX(alignment);
        m_bStaleVertices = true;
    }
    void SetAlignmentY(SPRITE_ALIGNMENT alignment) override
    {
        this->CBasePositionableObject::SetAlignmentY(alignment);
        m_bStaleVertices = true;
    }
    void SetAlignmentXY(SPRITE_ALIGNMENT alignmentX, SPRITE_ALIGNMENT alignmentY) override
    {
        this->CBasePositionableObject::SetAlignmentXY(alignmentX, alignmentY);
        m_bStaleVertices = true;
    }

    // --- Bounds in the parent's frame, rotation ignored ---
    virtual float GetMinX() const { return GetMinXY().x; }
    virtual float GetMinY() const { return GetMinXY().y; }
    virtual float GetMaxX() const { return GetMaxXY().x; }
    virtual float GetMaxY() const { return GetMaxXY().y; }
    virtual CVec2 GetMinXY() const { return Bounds().min; }
    virtual CVec2 GetMaxXY() const { return Bounds().max; }

    // --- Vertices ---
    bool AreVerticesStale() const { return m_bStaleVertices; }
    uint32_t GetVertexCount() const { return m_uVertexCount; }
    const TVertex* GetVertices() const { return m_pVertices.get(); }
    const CVec2& GetAlignmentOffset() const { return m_vAlignmentOffset; }

protected:
    CRenderableObject() = default;
    // The other's node state and a copy of its vertices, last under parent.
    CRenderableObject(const CRenderableObject& other, CBasePositionableObject& parent,
                      typename TNode::SDetachedCopy tag)
        : TNode(other, parent, tag), m_bStaleVertices(other.m_bStaleVertices), m_uVertexCount(other.m_uVertexCount),
          m_vAlignmentOffset(other.m_vAlignmentOffset),
          m_pVertices(other.m_pVertices != nullptr ? new TVertex[other.m_uVertexCount] : nullptr)
    {
        if (m_pVertices != nullptr)
            std::copy_n(other.m_pVertices.get(), m_uVertexCount, m_pVertices.get());
    }

    // What that constructor gives, written into this object: the vertex array is kept when it
    // holds as many vertices as the other's.
    void ResetAsDetachedCopy(const CRenderableObject& other, CBasePositionableObject& parent)
    {
        this->CBasePositionableObject::ResetAsDetachedCopy(other, parent);
        m_bStaleVertices = other.m_bStaleVertices;
        m_vAlignmentOffset = other.m_vAlignmentOffset;
        if (other.m_pVertices == nullptr)
            m_pVertices.reset();
        else if (m_pVertices == nullptr || m_uVertexCount != other.m_uVertexCount)
            m_pVertices.reset(new TVertex[other.m_uVertexCount]);
        m_uVertexCount = other.m_uVertexCount;
        if (m_pVertices != nullptr)
            std::copy_n(other.m_pVertices.get(), m_uVertexCount, m_pVertices.get());
    }

    SRenderableBounds Bounds() const
    {
        return SRenderableBounds::Of(this->m_vPosition, m_vAlignmentOffset, this->m_vScale, this->m_vHalfSize);
    }

    bool m_bStaleVertices = false; // set by the size and alignment setters, cleared by SetVerts
    uint32_t m_uVertexCount = 0;
    CVec2 m_vAlignmentOffset;
    std::unique_ptr<TVertex[]> m_pVertices; // in the object's frame, alignment offset included
};
