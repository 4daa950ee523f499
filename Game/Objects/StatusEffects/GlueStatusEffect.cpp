#include "Game/Objects/StatusEffects/GlueStatusEffect.h"

CGlueStatusEffect::CGlueStatusEffect(CTextureManager* textures, unsigned int depth, float duration, float speedFactor,
                                     float tickInterval, float initialTimer, const CQuibTargetingFilter& filter,
                                     uint64_t type)
    : CModifySpeedStatusEffect(type, speedFactor, duration, static_cast<int>(depth), filter, false),
      m_pTextures(textures), m_TickInterval(tickInterval), m_DamageTimer(initialTimer)
{
    m_TimeLeft = duration;
}

CStatusEffect* CGlueStatusEffect::GetCopy()
{
    auto* copy = new CGlueStatusEffect(m_pTextures, static_cast<unsigned int>(m_Depth), m_Duration, m_SpeedFactor,
                                       m_TickInterval, m_DamageTimer, m_QuibFilter, m_Type);
    copy->m_RemainingDepth = m_RemainingDepth;
    return copy;
}
