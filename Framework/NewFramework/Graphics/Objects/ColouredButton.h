#pragma once

#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"

// A button drawn as a flat coloured quad. It has no hover look, and cannot hide itself.
class CColouredButton : public CBaseButton, public CColouredQuad
{
public:
    CColouredButton(CInput* input, const std::string& name, CVec2 pos, CVec2 size, bool scaleOnPress);

    void Input(const SGameTime& time) override;
    void SetPressed() override;
    void SetReleased() override;
    void UpdateHitArea() override;
    void Draw(bool drawChildren) override;
};
