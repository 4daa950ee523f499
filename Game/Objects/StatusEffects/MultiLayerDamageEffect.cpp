#include "Game/Objects/StatusEffects/MultiLayerDamageEffect.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Objects/Quibs/Quib.h"

CMultiLayerDamageEffect::CMultiLayerDamageEffect(bool kill, float duration, bool removeOnPop)
    : CStatusEffect(kDepth), m_bKill(kill), m_bRemoveOnPop(removeOnPop)
{
    m_TimeLeft = duration;
}

CStatusEffect* CMultiLayerDamageEffect::GetCopy()
{
    auto* copy = new CMultiLayerDamageEffect(m_bKill, m_TimeLeft, m_bRemoveOnPop);
    copy->m_Depth = m_Depth;
    copy->m_RemainingDepth = m_RemainingDepth;
    copy->SetUserTower(GetUserTower());
    return copy;
}

void CMultiLayerDamageEffect::Apply()
{
    if (m_pQuib != nullptr && m_pQuib->m_Health >= 0.0f && m_TimeLeft <= 0.0f)
        m_bFinished = true;
}

void CMultiLayerDamageEffect::Process(const SGameTime& time)
{
    if (m_TimeLeft <= 0.0f)
        return;
    m_TimeLeft -= time.fDeltaTime;
    if (m_TimeLeft <= 0.0f)
        m_bFinished = true;
}
