#include "Game/Objects/UserInterface/ScaledBar.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"

CScaledBar::CScaledBar(float speed) : m_fSpeed(speed) {}

CScaledBar::~CScaledBar() = default;

void CScaledBar::Process(const SGameTime& time)
{
    const float scale = GetScale().x;
    if (scale == m_fTarget)
        return;
    float next = scale + m_fSpeed * time.fDeltaTime;
    if (next > m_fTarget)
        next = m_fTarget;
    SetScaleX(next);
}
