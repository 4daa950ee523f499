#include "Game/Objects/StatusEffects/DamageMultiplierStatusEffect.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"

CDamageMultiplierStatusEffect::CDamageMultiplierStatusEffect(unsigned long long type, float duration, int depth,
                                                             float multiplier, float addend)
    : CStatusEffect(depth), m_Type(type), m_Multiplier(multiplier), m_Addend(addend)
{
    m_Duration = duration;
    m_TimeLeft = duration;
}

CStatusEffect* CDamageMultiplierStatusEffect::GetCopy()
{
    auto* copy = new CDamageMultiplierStatusEffect(m_Type, m_TimeLeft, m_Depth, m_Multiplier, m_Addend);
    copy->m_RemainingDepth = m_RemainingDepth;
    return copy;
}

void CDamageMultiplierStatusEffect::Process(const SGameTime& time)
{
    m_TimeLeft -= time.fDeltaTime;
    if (m_TimeLeft <= 0.0f)
        m_bFinished = true;
}
