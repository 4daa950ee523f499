#include "Game/Objects/StatusEffects/RegenStatusEffect.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Objects/Quibs/Quib.h"

CRegenStatusEffect::CRegenStatusEffect() : CStatusEffect(-1) {}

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

void CRegenStatusEffect::Process(const SGameTime& time)
{
    // Time gathers unless something holds the quib; glue halves it.
    if (m_pQuib != nullptr && (m_pQuib->m_StatusEffects & kHaltingEffects) == 0)
        m_RegrowthTimer += (m_pQuib->m_StatusEffects & kSlowingEffects) != 0 ? time.fDeltaTime * 0.5f : time.fDeltaTime;

    // At most one layer per step.
    if (m_RegrowthInterval >= 0.0f && m_RegrowthTimer >= m_RegrowthInterval)
    {
        m_RegrowthTimer -= m_RegrowthInterval;
        UpgradeQuib();
    }
}

void CRegenStatusEffect::UpgradeQuib()
{
    if (m_pQuib == nullptr || m_TypeHistory.size() < 2)
        return;
    m_TypeHistory.pop_back();
    m_pQuib->m_PendingUpgradeType = m_TypeHistory.back();
}
