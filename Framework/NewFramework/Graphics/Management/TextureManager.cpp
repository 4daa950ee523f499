#include "Framework/NewFramework/Graphics/Management/TextureManager.h"

#include "Framework/NewFramework/Graphics/Management/Texture.h"

CTextureManager::CTextureManager(CTextureLoader* loader, CBaseFileIO* fileIO)
    : m_pTextureLoader(loader), m_pFileIO(fileIO)
{
}

CTextureManager::~CTextureManager() = default;

CTexture* CTextureManager::AddTexture(const std::string& /*location*/, const std::string& name,
                                      const eTextureType& type, bool premultiplied)
{
    if (name.empty())
        return nullptr;
    std::unique_ptr<CTexture>& texture = m_textures[name];
    if (!texture)
    {
        texture = std::make_unique<CTexture>();
        texture->m_sName = name;
        texture->m_eType = type;
        texture->m_bPremultiplyAlpha = premultiplied;
    }
    return texture.get();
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
