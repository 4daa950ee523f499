#pragma once

#include <cstddef>
#include <cstdint>

#include "Framework/NewFramework/Graphics/Render/RenderOperation.h"
#include "Framework/NewFramework/Graphics/Render/RenderTypes.h"

class CBasePositionableObject;
class CTexture;
class IDrawWatcher;
class IRenderBatch;
struct SVertexElement;

// Groups the drawables' vertices into batches. Consecutive objects with the same material
// (shader and textures), vertex format and a list primitive share one open batch; anything else in
// between (another material, another kind, any other render operation, the end of the frame)
// closes it and queues it as a draw. Objects are drawn in the order the scene draws them.
// Main thread only; the one instance is reached through GetSingletonPtr.
class CRenderManager
{
public:
    static constexpr size_t kTextureUnits = 8;
    // Room kept free in an open batch for a caller that does not say how many vertices it adds.
    static constexpr uint32_t kDefaultVertexReserve = 4096;

    struct RenderMaterial
    {
        size_t shader = 0;
        CTexture* textures[kTextureUnits] = {}; // null: leave that unit alone
        size_t textureCount = 0;                // how many of textures to apply
    };

    // Created on first use, batching on.
    static CRenderManager* GetSingletonPtr();
    // Deletes the singleton; tests call it so each starts afresh.
    static void DestroySingleton();

    // The batch the object must append its vertices to; vertexCount (0 when unknown) lets the
    // manager start a new batch before 16-bit indices run out.
    IRenderBatch* GetCurrentBatch(CBasePositionableObject* object, uint32_t vertexCount = 0);
    IRenderBatch* GetBatch(eRenderMode mode, eRenderPrimitive primitive, const SVertexElement* format,
                           const RenderMaterial& material, uint32_t vertexCount = 0);
    void BeginBatch(const SVertexElement* format, eRenderMode mode, eRenderPrimitive primitive);
    // Queues the open batch unless it is empty; afterwards no batch is open.
    void EndBatch();

    // Closes the open batch, then queues the operation, so it stays in order with earlier draws.
    void AddOperation(SRenderOperation operation);

    // Material changes answer whether they recorded anything.
    bool ChangeShader(size_t id);
    bool ChangeTexture(CTexture* texture, size_t unit);
    bool ChangeMaterial(const RenderMaterial& material);
    // ChangeMaterial, and a closed batch when anything changed.
    void ApplyMaterial(const RenderMaterial& material);
    // Draws everything with this shader until it is set back to 0.
    void SetShaderOverride(size_t id);

    // Forgets the bound textures and shader (the render layer may have lost them) and closes the
    // open batch. Called at the end of every frame, before the end-of-frame barrier.
    void EndFrame();

    // The watcher hears every object that asks for a batch from now on; null stops it. Not owned.
    void SetDrawWatcher(IDrawWatcher* watcher) { m_pDrawWatcher = watcher; }

    bool IsBatching() const { return m_bBatching; }
    IRenderBatch* GetOpenBatch() const { return m_pCurrentBatch; }

private:
    CRenderManager() = default;

    static CRenderManager* s_pInstance;

    IRenderBatch* m_pCurrentBatch = nullptr;
    size_t m_uCurrentShader = 0;  // last recorded this frame; 0 = none yet
    size_t m_uShaderOverride = 0; // 0 = no override
    CTexture* m_apTextures[kTextureUnits] = {};
    bool m_bBatching = true;
    IDrawWatcher* m_pDrawWatcher = nullptr; // not owned
};
