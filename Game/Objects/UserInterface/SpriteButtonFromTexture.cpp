#include "Game/Objects/UserInterface/SpriteButtonFromTexture.h"

#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Game/Objects/UserInterface/SpriteFromTexture.h"

CSpriteButtonFromTexture::CSpriteButtonFromTexture(CInput* input, const std::string& name, CVec2 position,
                                                   std::string textureName, CTextureManager* textures,
                                                   bool scaleOnPress)
    : CSpriteButton(input, name, position, nullptr, scaleOnPress)
{
    CTexture* texture = textures ? textures->GetTextureHandlePtr(textureName) : nullptr;
    CreateSpriteInfoFromTexture(texture, m_bReady, m_SpriteInfo);
    SetTexture(&m_SpriteInfo, true);
}

void CSpriteButtonFromTexture::Process(const SGameTime& /*time*/)
{
    if (m_bReady || !m_SpriteInfo.pTexture || m_SpriteInfo.pTexture->m_eLoadState != LOAD_STATE_LOADED)
        return;
    CreateSpriteInfoFromTexture(m_SpriteInfo.pTexture, m_bReady, m_SpriteInfo);
    SetTexture(&m_SpriteInfo, true);
}

void CSpriteButtonFromTexture::Draw(bool drawChildren)
{
    if (m_bReady)
        CSpriteButton::Draw(drawChildren);
    else if (drawChildren)
        BaseDrawChildren();
}
