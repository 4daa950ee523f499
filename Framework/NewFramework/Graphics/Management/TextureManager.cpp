#include "Framework/NewFramework/Graphics/Management/TextureManager.h"

CTextureManager::CTextureManager(CTextureLoader* loader, CBaseFileIO* fileIO)
    : m_pTextureLoader(loader), m_pFileIO(fileIO)
{
}

bool CTextureManager::LoadTextureXMLFile(const std::string& /*path*/, bool /*reducedDepth*/)
{
    return false;
}
