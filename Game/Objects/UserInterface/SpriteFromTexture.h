#pragma once

#include <string>

#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"

class CTexture;
class CTextureManager;

// Fills the record as one cell over the whole texture at the sprite scale of its size class;
// ready when the texture had a size. The record refers to the texture in every case.
void CreateSpriteInfoFromTexture(CTexture* texture, bool& ready, SSpriteInfo& record);

// A sprite whose frame is a whole texture file rather than a cell of a sheet. It shows nothing
// until the texture has loaded, then builds its frame; it never goes back.
class CSpriteFromTexture : public CSprite
{
public:
    CSpriteFromTexture(CVec2 position, std::string textureName, CTextureManager* textures);

    // Builds the frame on the first frame after the texture has loaded.
    void Process(const SGameTime& time) override;
    // Only the children (when asked) until ready.
    void Draw(bool drawChildren) override;

    bool IsReady() const { return m_bReady; }

private:
    SSpriteInfo m_SpriteInfo;
    bool m_bReady = false;
};
