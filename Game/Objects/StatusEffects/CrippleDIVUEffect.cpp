#include "Game/Objects/StatusEffects/CrippleDIVUEffect.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Objects/Quibs/Quib.h"

CCrippleDIVUEffect::CCrippleDIVUEffect(float duration) : CStatusEffect(-1)
{
    m_Duration = duration;
    m_TimeLeft = duration;
}

CStatusEffect* CCrippleDIVUEffect::GetCopy()
{
    auto* copy = new CCrippleDIVUEffect(m_Duration);
    copy->m_TimeLeft = m_TimeLeft;
    copy->m_Depth = m_Depth;
    copy->m_RemainingDepth = m_Depth;
    return copy;
}

void CCrippleDIVUEffect::Apply()
{
    m_bStopsMotion = true;
    if (m_pQuib == nullptr)
        return;
    if (m_pQuib->GetType() == QT_ZUD)
        m_TimeLeft = std::min(m_TimeLeft, kLongestOnZUD);
    else if (m_pQuib->GetType() == QT_ZEZU)
        m_TimeLeft = std::min(m_TimeLeft, kLongestOnZEZU);
}

void CCrippleDIVUEffect::Process(const SGameTime& time)
{
    if (m_Duration < 0.0f)
        return;
    m_TimeLeft -= time.fDeltaTime;
    if (m_TimeLeft <= 0.0f)
        m_bFinished = true;
}
