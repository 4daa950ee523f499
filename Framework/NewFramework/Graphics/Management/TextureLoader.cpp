#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"

CTextureLoader::CTextureLoader(CBaseFileIO* fileIO) : m_pFileIO(fileIO) {}

void CTextureLoader::AddListener(ITextureLoaderListener* listener)
{
    m_listeners.push_back(listener);
}

void CTextureLoader::ForceLoad(CTexture* /*texture*/) {}

void CTextureLoader::UpdateTexture(CTexture* /*texture*/) {}
