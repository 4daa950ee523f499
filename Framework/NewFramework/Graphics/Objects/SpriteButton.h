#pragma once

#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"

// A button drawn as one sprite-sheet frame and hit-tested in the sprite's own space.
class CSpriteButton : public CBaseButton, public CSprite
{
public:
    CSpriteButton(CInput* input, const std::string& name, CVec2 pos, const SSpriteInfo* frame, bool scaleOnPress);

    // Refreshes the hit area, evaluates the touches, then applies or removes the hover look.
    void Input(const SGameTime& time) override;
    void SetPressed() override;
    void SetReleased() override;
    void UpdateHitArea() override;
    void SetInvisibleAndDisabled() override;
    void SetVisibleAndEnabled() override;
    void Draw(bool drawChildren) override;
};
