#include "Game/Objects/UserInterface/SpriteFromTexture.h"

#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"

void CreateSpriteInfoFromTexture(CTexture* texture, bool& ready, SSpriteInfo& record)
{
    // The size and the scale of its class.
    const int32_t width = texture ? texture->m_iWidth : 0;
    const int32_t height = texture ? texture->m_iHeight : 0;
    const float scale = texture ? CTextureManager::GetSpriteScale(texture->m_eSize) : 1.0f;

    // One cell over the whole texture, once it has a size.
    ready = width != 0;
    if (ready)
    {
        const auto w = static_cast<float>(width);
        const auto h = static_cast<float>(height);
        record = SpriteInformation::GetSpriteInfo(0.0f, 0.0f, w, h, static_cast<unsigned>(width),
                                                  static_cast<unsigned>(height), CVec2(scale, scale), CVec2(), CVec2());
    }

    // The texture in every case.
    record.pTexture = texture;
}

CSpriteFromTexture::CSpriteFromTexture(CVec2 position, std::string textureName, CTextureManager* textures)
    : CSprite(position, nullptr, false)
{
    CTexture* texture = textures ? textures->GetTextureHandlePtr(textureName) : nullptr;
    CreateSpriteInfoFromTexture(texture, m_bReady, m_SpriteInfo);
    SetTexture(&m_SpriteInfo, true);
}

void CSpriteFromTexture::Process(const SGameTime& /*time*/)
{
    if (m_bReady || !m_SpriteInfo.pTexture || m_SpriteInfo.pTexture->m_eLoadState != LOAD_STATE_LOADED)
        return;
    CreateSpriteInfoFromTexture(m_SpriteInfo.pTexture, m_bReady, m_SpriteInfo);
    SetTexture(&m_SpriteInfo, true);
}

void CSpriteFromTexture::Draw(bool drawChildren)
{
    if (m_bReady)
        CSprite::Draw(drawChildren);
    else if (drawChildren)
        BaseDrawChildren();
}
