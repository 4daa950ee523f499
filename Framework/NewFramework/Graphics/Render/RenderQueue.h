#pragma once

#include <cstdint>
#include <memory>
#include <queue>
#include <string>
#include <variant>
#include <vector>

#include "Framework/NewFramework/Graphics/Render/RenderOperation.h"
#include "Framework/NewFramework/Graphics/Render/RenderOperationStore.h"
#include "Framework/NewFramework/Graphics/Render/RenderToTexture.h"
#include "Framework/NewFramework/Graphics/Render/RenderTypes.h"

class CLinearAllocator;
class CTexture;
class CVBORenderBatch;
class IAllocator;
class IRenderBatch;
struct SVertexElement;

// The kinds of texture operation, performed by the render thread between frames.
enum eTextureOperationType : uint32_t
{
    TEXTURE_OP_LOAD = 0,                // a texture name
    TEXTURE_OP_UNLOAD = 1,              // a texture name
    TEXTURE_OP_UPLOAD = 2,              // a texture, kept by its owner
    TEXTURE_OP_UPDATE = 3,              // a texture, kept by its owner
    TEXTURE_OP_SUB_IMAGE = 4,           // a sub-image
    TEXTURE_OP_CREATE_FRAME_BUFFER = 5, // a frame-buffer setup
    TEXTURE_OP_DESTROY_FRAME_BUFFER = 6 // a frame-buffer name
};

// Replaces a rectangle of a texture's pixels.
struct STextureSubImage
{
    STextureSubImage() = default;
    ~STextureSubImage();
    STextureSubImage(const STextureSubImage&) = delete;
    STextureSubImage& operator=(const STextureSubImage&) = delete;

    CTexture* texture = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    ePixelDataFormat format = PIXEL_FORMAT_RGBA;
    ePixelDataType type = PIXEL_TYPE_UNSIGNED_BYTE;
    void* pixels = nullptr;
    bool freePixels = false; // released with free when the sub-image goes
};

// What a texture operation carries. The kind says who releases it: names, sub-images and setups go
// with the operation; a texture stays with its owner.
using TextureOperationPayload = std::variant<std::monostate, std::string, CTexture*, std::unique_ptr<STextureSubImage>,
                                             std::unique_ptr<SFrameBufferSetup>>;

struct STextureOperation
{
    uint32_t type = 0;
    TextureOperationPayload payload;

    // The name a load, unload or frame-buffer destruction is about; empty for the other kinds.
    const std::string& Name() const;
    // The texture of an upload or update; null for the other kinds.
    CTexture* Texture() const;
};

// The double-buffered queue between the main thread and the render thread. While the main thread
// records frame N into the record slot, the render thread draws frame N-1 from the draw slot; the
// render thread exchanges the slots between frames. It has no lock: the two barriers of the frame
// keep the threads apart (the main thread records only between the start and end of its frame,
// and only the render thread touches the queue between the end of one frame and the next start).
class CRenderQueue
{
public:
    // Bytes in each slot's arena.
    static constexpr size_t kArenaSize = 0x200000;

    // The queue, created on first use (on the main thread, before the render thread starts).
    static CRenderQueue* GetSingletonPtr();
    // Whether the queue has been created.
    static bool HasInstance();
    // Deletes the queue with everything still in it; tests call it between cases.
    static void DestroySingleton();

    virtual ~CRenderQueue();
    CRenderQueue(const CRenderQueue&) = delete;
    CRenderQueue& operator=(const CRenderQueue&) = delete;

    // Recording, main thread.
    void AddOperation(SRenderOperation operation);
    // Appends after merging load and unload requests for one name: the same request twice is kept
    // once, and a load cancels an unload of the name (and the other way round).
    void AddTextureOperation(STextureOperation operation);
    // An empty batch for this frame, from the slot's pool: a batch is handed out again, with the
    // memory it grew, from the swap after the frame it was drawn in.
    IRenderBatch* AddGenericRenderBatch(const SVertexElement* format, eRenderMode mode, eRenderPrimitive primitive);
    // The next batch of the frame's pool of buffer-object batches; pooled batches are reused.
    IRenderBatch* GetVBORenderBatch(const SVertexElement* format, eRenderPrimitive primitive);
    // The arena of the slot being recorded, reset at every swap.
    IAllocator* GetAllocator();

    // Render thread.
    // Exchanges the slots, frees the batches of the new draw slot for reuse and resets the arena of
    // the new record slot.
    void SwapBuffers();
    RenderOperationQueue* GetDrawOperations() { return &m_operations[m_uDrawIndex]; }
    std::vector<STextureOperation>& GetDrawTextureOperations() { return m_textureOperations[m_uDrawIndex]; }

    // Queries, for tests and diagnostics.
    uint32_t GetRecordIndex() const { return m_uRecordIndex; }
    uint32_t GetDrawIndex() const { return m_uDrawIndex; }
    const RenderOperationQueue& GetOperations(uint32_t slot) const { return m_operations[slot & 1]; }
    const std::vector<STextureOperation>& GetTextureOperations(uint32_t slot) const
    {
        return m_textureOperations[slot & 1];
    }
    size_t GetVBOPoolSize(uint32_t slot) const { return m_vboBatches[slot & 1].size(); }
    // The batches handed out under the slot since they were last freed for reuse.
    size_t GetGenericBatchCount(uint32_t slot) const { return m_uGenericBatchesUsed[slot & 1]; }

private:
    CRenderQueue();

    static CRenderQueue* s_pInstance;

    RenderOperationQueue m_operations[2];
    std::vector<STextureOperation> m_textureOperations[2];
    std::vector<CVBORenderBatch*> m_vboBatches[2];  // pools, reused from frame to frame
    std::vector<IRenderBatch*> m_genericBatches[2]; // pools, reused from frame to frame
    std::unique_ptr<unsigned char[]> m_arenaMemory[2];
    std::unique_ptr<CLinearAllocator> m_allocators[2];
    uint32_t m_uRecordIndex = 0;
    uint32_t m_uDrawIndex = 1; // always 1 - m_uRecordIndex
    uint32_t m_uVBOBatchesUsed = 0;
    uint32_t m_uGenericBatchesUsed[2] = {}; // the leading batches of each pool in use
};
