#pragma once

#include <string>

#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"

class CTextureManager;

// A sprite button whose frame is a whole texture file; it shows nothing until the texture has
// loaded, then builds its frame.
class CSpriteButtonFromTexture : public CSpriteButton
{
public:
    CSpriteButtonFromTexture(CInput* input, const std::string& name, CVec2 position, std::string textureName,
                             CTextureManager* textures, bool scaleOnPress);

    void Process(const SGameTime& time) override;
    void Draw(bool drawChildren) override;

    bool IsReady() const { return m_bReady; }

private:
    SSpriteInfo m_SpriteInfo;
    bool m_bReady = false;
};
