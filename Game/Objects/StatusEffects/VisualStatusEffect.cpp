#include "Game/Objects/StatusEffects/VisualStatusEffect.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"

CVisualStatusEffect::CVisualStatusEffect(eQuibStatusEffect type, SCompoundSprite* layout, SCompoundSprite* endingLayout,
                                         float duration, unsigned int depth)
    : CStatusEffect(static_cast<int>(depth), CQuibTargetingFilter()), m_Type(type), m_pLayout(layout),
      m_pEndingLayout(endingLayout)
{
    m_Duration = duration;
    m_TimeLeft = duration;
}

CStatusEffect* CVisualStatusEffect::GetCopy()
{
    auto* copy = new CVisualStatusEffect(m_Type, m_pLayout, m_pEndingLayout, m_TimeLeft,
                                         static_cast<unsigned int>(m_RemainingDepth));
    copy->m_Value = m_Value;
    return copy;
}

void CVisualStatusEffect::Process(const SGameTime& time)
{
    if (m_Duration < 0.0f)
        return;
    m_TimeLeft -= time.fDeltaTime;
    if (m_TimeLeft <= 0.0f)
        m_bFinished = true;
}
