#include "Game/Objects/StatusEffects/RegenStatusEffect.h"

#include "Game/Objects/Quibs/Quib.h"

CRegenStatusEffect::CRegenStatusEffect() : CStatusEffect(-1, CQuibTargetingFilter()) {}

CStatusEffect* CRegenStatusEffect::GetCopy()
{
    auto* copy = new CRegenStatusEffect();
    copy->m_Depth = m_Depth;
    copy->m_RemainingDepth = m_RemainingDepth;
    copy->m_TypeHistory = m_TypeHistory;
    return copy;
}

void CRegenStatusEffect::Apply()
{
    if (m_pQuib == nullptr)
        return;
    if (m_TypeHistory.empty() || m_TypeHistory.back() != m_pQuib->GetType())
        m_TypeHistory.push_back(m_pQuib->GetType());
    m_pQuib->ChangeGraphicBase(m_pQuib->GetGraphicBase() | 2u);
}

void CRegenStatusEffect::Remove()
{
    if (m_pQuib != nullptr)
        m_pQuib->ChangeGraphicBase(m_pQuib->GetGraphicBase() & ~2u);
}
