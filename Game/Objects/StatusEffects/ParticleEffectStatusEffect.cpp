#include "Game/Objects/StatusEffects/ParticleEffectStatusEffect.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"

CParticleEffectStatusEffect::CParticleEffectStatusEffect(unsigned int type, float duration, int depth,
                                                         SCompoundSprite* layout, const CQuibTargetingFilter& filter)
    : CStatusEffect(depth, filter), m_Type(type), m_pLayout(layout)
{
    m_Duration = duration;
    m_TimeLeft = duration;
}

CStatusEffect* CParticleEffectStatusEffect::GetCopy()
{
    auto* copy = new CParticleEffectStatusEffect(static_cast<unsigned int>(m_Type), m_TimeLeft, m_RemainingDepth,
                                                 m_pLayout, m_QuibFilter);
    copy->SetUserTower(GetUserTower());
    return copy;
}

void CParticleEffectStatusEffect::Process(const SGameTime& time)
{
    m_TimeLeft -= time.fDeltaTime;
    if (m_TimeLeft <= 0.0f)
        m_bFinished = true;
}
