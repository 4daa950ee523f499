#include "Game/Objects/StatusEffects/ModifySpeedStatusEffect.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"

CModifySpeedStatusEffect::CModifySpeedStatusEffect(uint64_t type, float speedFactor, float duration, int depth,
                                                   const CQuibTargetingFilter& filter, bool keepElapsedOnCopy)
    : CStatusEffect(depth, filter), m_Type(type), m_SpeedFactor(speedFactor), m_bKeepElapsedOnCopy(keepElapsedOnCopy)
{
    m_Duration = duration;
}

CStatusEffect* CModifySpeedStatusEffect::GetCopy()
{
    auto* copy = new CModifySpeedStatusEffect(m_Type, m_SpeedFactor, m_Duration, m_Depth, m_QuibFilter, false);
    if (m_bKeepElapsedOnCopy)
        copy->m_Elapsed = m_Elapsed;
    CopyTo(copy);
    return copy;
}

void CModifySpeedStatusEffect::CopyTo(CModifySpeedStatusEffect* other) const
{
    if (other == nullptr)
        return;
    other->m_Depth = m_Depth;
    other->m_RemainingDepth = m_RemainingDepth;
}

void CModifySpeedStatusEffect::Process(const SGameTime& time)
{
    if (m_Duration < 0.0f)
        return;
    m_Elapsed += time.fDeltaTime;
    if (m_Elapsed >= m_Duration)
        m_bFinished = true;
}
