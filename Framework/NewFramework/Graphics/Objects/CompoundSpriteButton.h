#pragma once

#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"

// A button drawn as a compound sprite with its timelines, hit-tested against the compound's
// stored bounds.
class CCompoundSpriteButton : public CBaseButton, public CCompoundSprite
{
public:
    CCompoundSpriteButton(CInput* input, const std::string& name, CVec2 pos, SCompoundSprite* compound,
                          bool scaleOnPress);

    void Input(const SGameTime& time) override;
    void SetPressed() override;
    void SetReleased() override;
    void UpdateHitArea() override;
    void SetInvisibleAndDisabled() override;
    void SetVisibleAndEnabled() override;
    void Draw(bool drawChildren) override;
    void Process(const SGameTime& time) override;
    void Process_r(const SGameTime& time) override;
};
