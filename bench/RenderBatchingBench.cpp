#include <benchmark/benchmark.h>

#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Objects/RenderableTextureObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"

// A frame of sprites sharing one sheet: the common case the batching exists for. Each sprite asks
// for its batch and appends a quad; the frame ends and the queue swaps twice, as the two threads
// would, so batches are freed as in the game.
static void BM_BatchSpritesOfOneSheet(benchmark::State& state)
{
    CTexture sheet;
    CRenderableTextureObject sprite;
    sprite.SetTexture(&sheet);
    const STexturedVertex quad[4] = {};
    const unsigned short indices[6] = {0, 1, 2, 2, 3, 0};
    CRenderManager* manager = CRenderManager::GetSingletonPtr();
    CRenderQueue* queue = CRenderQueue::GetSingletonPtr();

    for (auto _ : state)
    {
        for (int64_t i = 0; i < state.range(0); ++i)
        {
            IRenderBatch* batch = manager->GetCurrentBatch(&sprite, 4);
            batch->AddVertexData(quad, 4);
            batch->AddIndices(indices, 6);
        }
        manager->EndFrame();
        RenderOperationQueue* drawn = queue->GetDrawOperations();
        while (!drawn->empty())
            drawn->pop();
        queue->SwapBuffers();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    CRenderQueue::DestroySingleton();
    CRenderManager::DestroySingleton();
}
BENCHMARK(BM_BatchSpritesOfOneSheet)->Arg(100)->Arg(2000);
