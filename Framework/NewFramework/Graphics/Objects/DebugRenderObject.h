#pragma once

#include <cstdint>
#include <memory>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"

// An untextured shape kept in the node's own frame; drawing transforms a copy of its vertices by
// the world matrix and appends them to the current coloured batch. The base object type picks the
// primitive: 2 lines, 3 line strip, 4 points, 5 triangle fan, 6 triangle strip.
class CDebugRenderObject : public CBasePositionableObject
{
public:
    CDebugRenderObject();

    uint32_t GetVertexCount() const { return m_uVertexCount; }
    const SColouredVertex* GetVertices() const { return m_pVertices.get(); }

protected:
    // Appends the vertices, in world positions, to the render manager's current batch.
    void AppendToBatch();

    std::unique_ptr<SColouredVertex[]> m_pVertices;
    uint32_t m_uVertexCount = 0;
};
