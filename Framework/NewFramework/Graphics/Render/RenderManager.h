#pragma once

// Batches the drawables' vertices by material; the one instance is reached through GetSingletonPtr.
class CRenderManager
{
public:
    // Created on first use.
    static CRenderManager* GetSingletonPtr();
    // Deletes the singleton; tests call it so each starts afresh.
    static void DestroySingleton();

    // Closes the frame's open batch.
    void EndFrame();

private:
    CRenderManager() = default;

    static CRenderManager* s_pInstance;
};
