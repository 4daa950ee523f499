#pragma once

#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "Framework/NewFramework/Graphics/Management/TextureLoaderListener.h"
#include "Framework/NewFramework/IO/FileIOTypes.h"

class CBaseFileIO;
class CFilePolicy;
class CTexture;

// Turns requested textures into decoded pixel blocks, on its "Tex Loader" thread or at once on
// the calling thread, and tells its listeners what happened. Lock order: queue lock, then
// listener lock.
class CTextureLoader
{
public:
    explicit CTextureLoader(CBaseFileIO* fileIO);
    // Forgets the listeners, then stops and joins a running loader thread: it finishes the
    // texture it is decoding and tells no one.
    virtual ~CTextureLoader();
    CTextureLoader(const CTextureLoader&) = delete;
    CTextureLoader& operator=(const CTextureLoader&) = delete;

    // Queueing.
    // Queues the texture for the caller to decode with LoadTexture; no thread is started.
    virtual CTexture* BlockingAddTexture(CTexture* texture);
    // Queues the texture and starts the loader thread when none runs.
    virtual CTexture* AddTextureToLoad(CTexture* texture);
    void BeginASyncLoad();

    // Decoding on the calling thread; true when the texture is decoded. The kind's decoder comes
    // from STextureDecoderTable.
    bool LoadTexture(CTexture* texture);
    bool LoadTexture(CTexture* texture, CFilePolicy& policy);

    // Render thread.
    // Delivers finished textures to the listeners.
    void Process();
    void BroadcastEvent(eTextureLoaderEvent event, CTexture* texture);
    void ForceLoad(CTexture* texture);
    void UpdateTexture(CTexture* texture);
    bool UnloadTexture(CTexture* texture);
    virtual void TextureLoaded(CTexture* texture);
    virtual void TextureFailed(CTexture* texture);

    // Queries.
    bool TexturesLoading();
    bool TexturesToLoad();
    bool GetAllTexturesLoaded();

    // Listeners (not owned), told in the order they were added.
    void AddListener(ITextureLoaderListener* listener);
    void RemoveListener(ITextureLoaderListener* listener);
    void ClearListeners();

protected:
    void ThreadLoader();
    virtual void BeginThread();
    // Called last on the loader thread, with the queue lock held: forgets the thread.
    virtual void EndThread();
    // The policy that finds files of a storage location; null for a location without one.
    CFilePolicy* PolicyForLocation(eFileLocation location) const;
    // BeginASyncLoad for a caller that holds the queue lock.
    void BeginASyncLoadLocked();

    std::shared_ptr<std::thread> m_pLoaderThread; // guarded by m_QueueMutex
    std::mutex m_QueueMutex;                      // the queue, the thread handle, textures while they load
    std::mutex m_ListenerMutex;                   // the listeners; held while they run
    std::list<CTexture*> m_Queue;                 // oldest first; not owned
    std::list<ITextureLoaderListener*> m_Listeners;
    CBaseFileIO* m_pFileIO;
    // Wakes the loader thread when the head of the queue may have changed (a delivery, a new
    // entry) or when it must stop. Used with m_QueueMutex.
    std::condition_variable m_QueueChanged;
    bool m_bStopThread = false; // guarded by m_QueueMutex; set by the destructor
    // A thread that has forgotten itself but may still be returning; joined before the next one
    // starts and by the destructor. Guarded by m_QueueMutex.
    std::shared_ptr<std::thread> m_pEndedThread;
};
