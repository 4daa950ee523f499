#pragma once

#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"

class CSprite;
class CTextObject;

// A horizontal slider: evenly spaced steps over a value range, dragged or tapped by touch, with
// an optional text that shows the value. The sprite is the track; the thumb is its child.
class CSliderControl : public CSpriteButton, public IButtonDelegate
{
public:
    CSliderControl(CInput* input, const CVec2& position, SSpriteInfo* track, SSpriteInfo* thumb,
                   const CVec2& hitPadding, float margin);

    // The step count becomes count, or 2 below 3; the step is kept where it fits.
    void SetSliderValues(float minimum, float maximum, unsigned stepCount);
    // Clamped to the last step.
    void SetCurrentStep(unsigned step);
    float GetCurrentValue() const;
    // Not owned; shows the value from now on.
    void SetValueText(CTextObject* text);
    // A touch beginning or moving on the track goes to the nearest step.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    unsigned GetCurrentStep() const { return m_uCurrentStep; }
    unsigned GetStepCount() const { return m_uStepCount; }
    CSprite* GetThumb() const { return m_pThumb; }

private:
    float StepValue(unsigned step) const;
    // The track's usable width: unscaled, less the margins.
    float UsableWidth() const;
    void ShowValue();

    CSprite* m_pThumb = nullptr; // a child of the track
    CTextObject* m_pValueText = nullptr;
    float m_fMargin = 0.0f;
    float m_fMinimum = 0.0f;
    float m_fMaximum = 1.0f;
    unsigned m_uStepCount = 11;
    unsigned m_uCurrentStep = 0;
};
