#include "Game/Objects/UserInterface/Spinner.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"

namespace
{
constexpr float kSpinnerStepSeconds = 0.15f;
constexpr float kSpinnerStepDegrees = 45.0f;
} // namespace

CSpinner::CSpinner(const SSpriteInfo* frame) : CSprite(CVec2(), frame, false) {}

void CSpinner::Process(const SGameTime& time)
{
    m_fAccumulated += time.fDeltaTime;
    // A long frame turns several steps; the angle grows without wrapping.
    while (m_fAccumulated >= kSpinnerStepSeconds)
    {
        m_fAccumulated -= kSpinnerStepSeconds;
        SetAngle(GetAngle() + kSpinnerStepDegrees);
    }
}
