#pragma once

#include <vector>

#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"
#include "tests/Framework/NewFramework/Graphics/Render/RenderTestSupport.h"

// Fresh render singletons for each shape test, and the coloured vertices the open batch holds.
class CDebugShapeTest : public ::testing::Test
{
protected:
    CDebugShapeTest() { ResetRenderSingletons(); }
    ~CDebugShapeTest() override { ResetRenderSingletons(); }

    static IRenderBatch* OpenBatch() { return CRenderManager::GetSingletonPtr()->GetOpenBatch(); }

    static std::vector<SColouredVertex> BatchVertices()
    {
        IRenderBatch* batch = OpenBatch();
        if (!batch)
            return {};
        const auto* vertices = static_cast<const SColouredVertex*>(batch->m_pVertexData);
        return std::vector<SColouredVertex>(vertices, vertices + batch->m_uVertexCount);
    }
};
