#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"

#include <algorithm>

#include "Framework/NewFramework/Graphics/Management/Texture.h"

// Neutral bodies until the loader thread and the decoders are in.

CTextureLoader::CTextureLoader(CBaseFileIO* fileIO) : m_pFileIO(fileIO) {}

CTextureLoader::~CTextureLoader() = default;

CTexture* CTextureLoader::BlockingAddTexture(CTexture* texture)
{
    return texture;
}

CTexture* CTextureLoader::AddTextureToLoad(CTexture* texture)
{
    return texture;
}

void CTextureLoader::BeginASyncLoad() {}

bool CTextureLoader::LoadTexture(CTexture* /*texture*/)
{
    return false;
}

bool CTextureLoader::LoadTexture(CTexture* /*texture*/, CFilePolicy& /*policy*/)
{
    return false;
}

void CTextureLoader::Process() {}

void CTextureLoader::BroadcastEvent(eTextureLoaderEvent event, CTexture* texture)
{
    std::lock_guard<std::mutex> lock(m_ListenerMutex);
    for (ITextureLoaderListener* listener : m_Listeners)
        listener->TextureEvent(event, texture);
}

void CTextureLoader::ForceLoad(CTexture* texture)
{
    TextureLoaded(texture);
    BroadcastEvent(TEXTURE_LOADED, texture);
}

void CTextureLoader::UpdateTexture(CTexture* texture)
{
    BroadcastEvent(TEXTURE_UPDATED, texture);
}

bool CTextureLoader::UnloadTexture(CTexture* texture)
{
    BroadcastEvent(TEXTURE_UNLOADED, texture);
    return true;
}

void CTextureLoader::TextureLoaded(CTexture* texture)
{
    if (texture)
        texture->m_eLoadState = LOAD_STATE_LOADED;
}

void CTextureLoader::TextureFailed(CTexture* /*texture*/) {}

bool CTextureLoader::TexturesLoading()
{
    return false;
}

bool CTextureLoader::TexturesToLoad()
{
    return false;
}

bool CTextureLoader::GetAllTexturesLoaded()
{
    return true;
}

void CTextureLoader::AddListener(ITextureLoaderListener* listener)
{
    std::lock_guard<std::mutex> lock(m_ListenerMutex);
    m_Listeners.push_back(listener);
}

void CTextureLoader::RemoveListener(ITextureLoaderListener* listener)
{
    std::lock_guard<std::mutex> lock(m_ListenerMutex);
    m_Listeners.remove(listener);
}

void CTextureLoader::ClearListeners()
{
    std::lock_guard<std::mutex> lock(m_ListenerMutex);
    m_Listeners.clear();
}

void CTextureLoader::ThreadLoader() {}

void CTextureLoader::BeginThread() {}

void CTextureLoader::EndThread() {}
