#include "Game/Objects/UserInterface/SliderControl.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Collision/AABoundingBox2D.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

CSliderControl::CSliderControl(CInput* input, const CVec2& position, SSpriteInfo* track, SSpriteInfo* thumb,
                               const CVec2& hitPadding, float margin)
    : CSpriteButton(input, "slider", position, track, false), m_fMargin(margin)
{
    // No press or hover looks; the fields start as declared.
    m_bScaleOnHover = false;

    // A box around the track, padded.
    const CVec2 half(hitPadding.x + GetW() * 0.5f * GetScale().x, hitPadding.y + GetH() * 0.5f * GetScale().y);
    SetBoundingGeometry(new AABoundingBox2D(CVec2(-half.x, -half.y), half));

    // Touches that begin on the track and touches that move on it.
    RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_DOWN, this});
    RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_HELD_INSIDE, this});

    // The thumb at the left end.
    m_pThumb = new CSprite(CVec2(), thumb, false);
    m_pThumb->SetParent(this);
    m_uCurrentStep = 1;
    SetCurrentStep(0);
}

void CSliderControl::SetSliderValues(float minimum, float maximum, unsigned stepCount)
{
    m_fMinimum = minimum;
    m_fMaximum = maximum;
    m_uStepCount = stepCount < 3 ? 2 : stepCount;
    const unsigned step = std::min(m_uCurrentStep, m_uStepCount - 1);
    // Refreshed even when the step stays.
    m_uCurrentStep = step + 1;
    SetCurrentStep(step);
}

void CSliderControl::SetCurrentStep(unsigned step)
{
    // The last step at most.
    step = std::min(step, m_uStepCount - 1);
    if (step == m_uCurrentStep)
        return;

    // The thumb.
    m_uCurrentStep = step;
    const float w = UsableWidth();
    m_pThumb->SetX(static_cast<float>(step) * w / static_cast<float>(m_uStepCount - 1) - w / 2.0f);

    // The text.
    ShowValue();
}

float CSliderControl::GetCurrentValue() const
{
    return StepValue(m_uCurrentStep);
}

void CSliderControl::SetValueText(CTextObject* text)
{
    m_pValueText = text;
    ShowValue();
}

void CSliderControl::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (button != static_cast<CBaseButton*>(this) || !cb.pTouch)
        return;
    // The touch against the track's centre on screen.
    const float p = cb.pTouch->vCurrent.x;
    const float c = GetAbsoluteXYZ().x;
    const float w = UsableWidth();
    // Along the usable part.
    const float a = std::clamp(p - c + w / 2.0f, 0.0f, std::max(w, 0.0f));
    // The nearest step, halves up.
    const float stepWidth = w / static_cast<float>(m_uStepCount - 1);
    if (stepWidth <= 0.0f)
        return;
    SetCurrentStep(static_cast<unsigned>(std::round(a / stepWidth)));
}

float CSliderControl::StepValue(unsigned step) const
{
    return m_fMinimum + static_cast<float>(step) * (m_fMaximum - m_fMinimum) / static_cast<float>(m_uStepCount - 1);
}

float CSliderControl::UsableWidth() const
{
    return GetW() - 2.0f * m_fMargin;
}

void CSliderControl::ShowValue()
{
    if (m_pValueText)
        m_pValueText->SetText(StringHelper::SigFloat(GetCurrentValue(), 2, false));
}
