#include "Game/Objects/Weapons/WeaponTasks/DisableUIFeatureTask.h"

#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/DisableUIFeatureEvent.h"
#include "Game/Events/EnableUIFeatureEvent.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

tWeaponTaskPtr CDisableUIFeatureTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CDisableUIFeatureTask>(pool, *this);
}

void CDisableUIFeatureTask::ReadJSON(JSON_PropertyReader& reader, const JSONObject& /*object*/,
                                     WeaponTaskHierarchy::SNode* /*node*/, bool /*reuse*/, uint32_t /*operation*/)
{
    reader.m_baseScale = 1.0f;
    reader.m_adjustmentScale = 1.0f;
    const CRoundManager* rounds = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pRoundManager : nullptr;
    CWeaponFactory::ReadDisableUIFeatureKeys(reader, *this, rounds != nullptr ? rounds->GetCurrentRound() : 0);
}

void CDisableUIFeatureTask::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    if (m_bTerminated || m_pGameSystemPointers == nullptr || m_pGameSystemPointers->m_pEventManager == nullptr)
        return;
    m_bLocked = true;
    m_pGameSystemPointers->m_pEventManager->SendEvent(
        std::make_unique<CDisableUIFeatureEvent>(m_bDisableAbilities, m_bDisablePowers, m_bDisableSellingTowers));
}

void CDisableUIFeatureTask::Process(const SGameTime& time)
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

void CDisableUIFeatureTask::Terminate()
{
    if (m_bTerminated)
        return;
    RestoreUI();
    CWeaponTask::Terminate();
}

void CDisableUIFeatureTask::RestoreUI()
{
    // Only a lock this task set is lifted: the counters are shared with other tasks.
    if (!m_bLocked)
        return;
    m_bLocked = false;
    if (m_pGameSystemPointers == nullptr || m_pGameSystemPointers->m_pEventManager == nullptr)
        return;
    m_pGameSystemPointers->m_pEventManager->SendEvent(
        std::make_unique<CEnableUIFeatureEvent>(m_bDisableAbilities, m_bDisablePowers, m_bDisableSellingTowers));
}
