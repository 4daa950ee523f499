#pragma once

#include <string>

#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"

// The standard menu button: a compound sprite whose timeline holds its looks (normal at 0 s,
// pressed at 0.1 s, then a click flash to the end). A click plays the flash once at 1.5 times
// speed and a named sound effect; popups wait for the flash before they act on the click.
class CFlashingButton : public CCompoundSpriteButton
{
public:
    CFlashingButton(CInput* input, const std::string& name, CVec2 position, SCompoundSprite* layout, bool scaleOnPress,
                    std::string soundName);

    void SetClicked() override;
    void SetPressed() override;
    void SetReleased() override;
    void Process(const SGameTime& time) override;
    void Process_r(const SGameTime& time) override;

    // True from a click until the click flash has stopped.
    bool IsFlashing() const { return m_bFlashing; }
    int GetSoundId() const { return m_iSoundId; }

private:
    // Clears the flashing flag once the flash has run out.
    void UpdateFlashing();

    bool m_bFlashing = false;
    bool m_bFlashScaleOnPress = false;
    int m_iSoundId = -1;
};

// A pressed button that waits for its click flash: once it is no longer flashing (or is not a
// flashing button at all) it is handed back and `pending` cleared; null while it flashes or when
// none waits.
CBaseButton* TakeButtonAfterFlash(CBaseButton*& pending);
