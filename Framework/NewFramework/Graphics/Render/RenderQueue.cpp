#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "Framework/NewFramework/Graphics/Render/LinearAllocator.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderToTexture.h"
#include "Framework/NewFramework/Graphics/Render/VBORenderBatch.h"

CRenderQueue* CRenderQueue::s_pInstance = nullptr;

STextureSubImage::~STextureSubImage()
{
    if (freePixels)
        std::free(pixels);
}

const std::string& STextureOperation::Name() const
{
    static const std::string kNone;
    const std::string* name = std::get_if<std::string>(&payload);
    return name ? *name : kNone;
}

CTexture* STextureOperation::Texture() const
{
    CTexture* const* texture = std::get_if<CTexture*>(&payload);
    return texture ? *texture : nullptr;
}

CRenderQueue* CRenderQueue::GetSingletonPtr()
{
    if (!s_pInstance)
        s_pInstance = new CRenderQueue();
    return s_pInstance;
}

bool CRenderQueue::HasInstance()
{
    return s_pInstance != nullptr;
}

void CRenderQueue::DestroySingleton()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

CRenderQueue::CRenderQueue()
{
    for (int slot = 0; slot < 2; ++slot)
    {
        // Not cleared: the allocator hands out only what a frame writes, and clearing would touch
        // every page of both arenas in each process and test that makes a queue.
        m_arenaMemory[slot] = std::make_unique_for_overwrite<unsigned char[]>(kArenaSize);
        m_allocators[slot] = std::make_unique<CLinearAllocator>(m_arenaMemory[slot].get(), kArenaSize);
    }
}

CRenderQueue::~CRenderQueue()
{
    for (int slot = 0; slot < 2; ++slot)
    {
        for (CVBORenderBatch* batch : m_vboBatches[slot])
            delete batch;
        for (IRenderBatch* batch : m_genericBatches[slot])
            delete batch;
    }
}

void CRenderQueue::AddOperation(SRenderOperation operation)
{
    m_operations[m_uRecordIndex].push(std::move(operation));
}

void CRenderQueue::AddTextureOperation(STextureOperation operation)
{
    std::vector<STextureOperation>& operations = m_textureOperations[m_uRecordIndex];
    if (operation.type == TEXTURE_OP_LOAD || operation.type == TEXTURE_OP_UNLOAD)
    {
        const std::string& name = operation.Name();
        for (auto it = operations.begin(); it != operations.end(); ++it)
        {
            if (it->type != TEXTURE_OP_LOAD && it->type != TEXTURE_OP_UNLOAD)
                continue;
            if (it->Name() != name)
                continue;
            // The same request is already waiting.
            if (it->type == operation.type)
                return;
            // The later request replaces the earlier one.
            operations.erase(it);
            break;
        }
    }
    operations.push_back(std::move(operation));
}

IRenderBatch* CRenderQueue::AddGenericRenderBatch(const SVertexElement* format, eRenderMode mode,
                                                  eRenderPrimitive primitive)
{
    std::vector<IRenderBatch*>& pool = m_genericBatches[m_uDrawIndex];
    uint32_t& used = m_uGenericBatchesUsed[m_uDrawIndex];
    if (pool.size() == used)
        pool.push_back(new IRenderBatch(format, mode, primitive));
    else
        pool[used]->Reuse(format, mode, primitive);
    return pool[used++];
}

IRenderBatch* CRenderQueue::GetVBORenderBatch(const SVertexElement* format, eRenderPrimitive primitive)
{
    const uint32_t used = ++m_uVBOBatchesUsed;
    std::vector<CVBORenderBatch*>& pool = m_vboBatches[m_uDrawIndex];
    if (pool.size() < used)
        pool.push_back(new CVBORenderBatch(format, primitive));
    return pool[used - 1];
}

IAllocator* CRenderQueue::GetAllocator()
{
    return m_allocators[m_uRecordIndex].get();
}

void CRenderQueue::SwapBuffers()
{
    m_uRecordIndex = 1 - m_uRecordIndex;
    m_uDrawIndex = 1 - m_uDrawIndex;
    m_uVBOBatchesUsed = 0;

    for (CVBORenderBatch* batch : m_vboBatches[m_uDrawIndex])
    {
        batch->m_uVertexCount = 0;
        batch->m_uIndexCount = 0;
    }

    m_uGenericBatchesUsed[m_uDrawIndex] = 0;

    m_allocators[m_uRecordIndex]->Reset();
}
