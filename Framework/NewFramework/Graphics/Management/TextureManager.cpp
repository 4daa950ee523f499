#include "Framework/NewFramework/Graphics/Management/TextureManager.h"

CTextureManager::CTextureManager(CTextureLoader* loader, CBaseFileIO* fileIO)
    : m_pTextureLoader(loader), m_pFileIO(fileIO)
{
}

bool CTextureManager::LoadTextureXMLFile(const std::string& /*path*/, bool /*reducedDepth*/)
{
    return false;
}

CTextureManager::STextureInfo* CTextureManager::GetTextureInfoPtr(const std::string& /*name*/)
{
    return nullptr;
}

void CTextureManager::LoadTexture(const std::string& /*name*/, eTextureLoadMethod /*method*/) {}

bool CTextureManager::UnloadTexture(const std::string& /*name*/)
{
    return true;
}

void CTextureManager::Update(float /*time*/) {}
