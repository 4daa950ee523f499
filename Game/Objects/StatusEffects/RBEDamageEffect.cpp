#include "Game/Objects/StatusEffects/RBEDamageEffect.h"

#include "Game/Objects/Quibs/Quib.h"

CRBEDamageEffect::CRBEDamageEffect() : CStatusEffect(-1) {}

CStatusEffect* CRBEDamageEffect::GetCopy()
{
    auto* copy = new CRBEDamageEffect();
    copy->m_Depth = m_Depth;
    copy->m_RemainingDepth = m_RemainingDepth;
    copy->SetUserTower(GetUserTower());
    return copy;
}

void CRBEDamageEffect::Apply()
{
    if (m_pQuib != nullptr && m_pQuib->m_Health >= 0.0f)
        m_bFinished = true;
}
