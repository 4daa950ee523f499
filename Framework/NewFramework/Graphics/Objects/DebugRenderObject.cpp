#include "Framework/NewFramework/Graphics/Objects/DebugRenderObject.h"

#include <cstring>

#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"

CDebugRenderObject::CDebugRenderObject()
{
    m_eBaseObjectType = BASE_OBJECT_DEBUG_LINES;
}

void CDebugRenderObject::AppendToBatch()
{
    if (!m_pVertices || m_uVertexCount == 0)
        return;
    IRenderBatch* batch = CRenderManager::GetSingletonPtr()->GetCurrentBatch(this, m_uVertexCount);
    if (!batch)
        return;
    SColouredVertex* reserved = batch->AddVertexData<SColouredVertex>(nullptr, m_uVertexCount);
    if (!reserved)
        return;
    std::memcpy(static_cast<void*>(reserved), m_pVertices.get(), sizeof(SColouredVertex) * m_uVertexCount);
    for (uint32_t i = 0; i < m_uVertexCount; ++i)
        m_matrix.MultiplyPoint2f(&reserved[i].x, &reserved[i].x);
}
