#include "Game/Objects/Weapons/WeaponTasks/UITowerCostMultTask.h"

#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/AddUITowerMultEvent.h"
#include "Game/Events/RemoveUITowerMultEvent.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Game/MatchSides.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

tWeaponTaskPtr CUITowerCostMultTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CUITowerCostMultTask>(pool, *this);
}

void CUITowerCostMultTask::ReadJSON(JSON_PropertyReader& reader, const JSONObject& /*object*/,
                                    WeaponTaskHierarchy::SNode* /*node*/, bool /*reuse*/, uint32_t /*operation*/)
{
    reader.m_baseScale = 1.0f;
    reader.m_adjustmentScale = 1.0f;
    const CRoundManager* rounds = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pRoundManager : nullptr;
    CWeaponFactory::ReadUITowerCostMultKeys(reader, *this, rounds != nullptr ? rounds->GetCurrentRound() : 0);
}

void CUITowerCostMultTask::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    if (m_bTerminated || m_pGameSystemPointers == nullptr)
        return;
    // The entry of the match for this side's index; a side playing alone is its own entry.
    CGameSystemPointers* target = m_pGameSystemPointers;
    const CGameProfile* profile = m_pGameSystemPointers->m_pGameProfile;
    if (m_pGameSystemPointers->m_pMatchSides != nullptr && profile != nullptr)
        target = m_pGameSystemPointers->m_pMatchSides->GetSidePointers(profile->m_PlayerIndex);
    if (target == nullptr || target->m_pEventManager == nullptr)
        return;
    m_pTargetSide = target;
    target->m_pEventManager->SendEvent(std::make_unique<CAddUITowerMultEvent>(m_Multiplier));
}

void CUITowerCostMultTask::Process(const SGameTime& time)
{
    if (m_bTerminated)
        return;

    // The time limit.
    m_TimeAlive += time.fDeltaTime;
    if (m_DurationTime > 0.0f && m_TimeAlive >= m_DurationTime)
        Terminate();

    // The round limit: a round skipped past the end round ends it too.
    const CRoundManager* rounds = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pRoundManager : nullptr;
    if (!m_bTerminated && m_EndRound >= 1 && rounds != nullptr && rounds->GetCurrentRound() >= m_EndRound)
        Terminate();
}

void CUITowerCostMultTask::Terminate()
{
    if (m_bTerminated)
        return;
    RestoreIncome();
    CWeaponTask::Terminate();
}

void CUITowerCostMultTask::RestoreIncome()
{
    if (m_pTargetSide == nullptr || m_pTargetSide->m_pEventManager == nullptr)
        return;
    m_pTargetSide->m_pEventManager->SendEvent(std::make_unique<CRemoveUITowerMultEvent>(m_Multiplier));
    m_pTargetSide = nullptr;
}
