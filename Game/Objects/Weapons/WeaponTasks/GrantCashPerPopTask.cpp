#include "Game/Objects/Weapons/WeaponTasks/GrantCashPerPopTask.h"

#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/HighlightCashGain.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PopManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"
#include "Game/Utilities/AmountConversions.h"

using AmountConversions::TruncateToInt32;

CGrantCashPerPopTask::CGrantCashPerPopTask(const CGrantCashPerPopTask& other)
    : CWeaponTask(other), CObserver<CQuibPoppedEvent>(), SGrantCashPerPopTaskKeys(other),
      m_TotalGranted(other.m_TotalGranted), m_Cap(other.m_Cap), m_Elapsed(other.m_Elapsed),
      m_LastGrant(other.m_LastGrant), m_bCapped(other.m_bCapped), m_bFired(other.m_bFired),
      m_FirePosition(other.m_FirePosition), m_pTarget(other.m_pTarget)
{
}

tWeaponTaskPtr CGrantCashPerPopTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CGrantCashPerPopTask>(pool, *this);
}

void CGrantCashPerPopTask::FireAt(CQuib* target, CVec2 position, CVec2 /*direction*/)
{
    if (m_bTerminated || m_pGameSystemPointers == nullptr)
        return;
    m_pTarget = target;
    m_FirePosition = position;
    m_TotalGranted = 0.0f;
    m_bCapped = false;
    m_LastGrant = m_Amount;
    m_bFired = true;
    CObserver<CQuibPoppedEvent>::Subscribe(m_pGameSystemPointers->m_pEventManager);
    // The bounty shown at pops is a whole number.
    ChangeBounty(TruncateToInt32(m_Amount));
    CEventManager::SendEvent(m_pGameSystemPointers->m_pEventManager, std::make_unique<CHighlightCashGain>(true, -1));
}

void CGrantCashPerPopTask::HandleEvent(CQuibPoppedEvent* /*event*/, bool& /*handled*/)
{
    if (m_bCapped || m_bTerminated)
        return;
    // The last grant fills the cap exactly, and the bounty shows what it paid.
    float grant = m_Amount;
    if (m_TotalGranted + m_Amount > m_Cap)
    {
        grant = m_Cap - m_TotalGranted;
        ChangeBounty(TruncateToInt32(grant) - TruncateToInt32(m_Amount));
        m_bCapped = true;
    }
    if (CGameProfile* profile = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pGameProfile : nullptr)
        profile->AddMoney(static_cast<double>(grant), MS_PerPop);
    m_TotalGranted += grant;
    m_LastGrant = grant;
    if (GetSideTaskManager() != nullptr)
        FireSubTasks(m_pTarget, m_FirePosition, CVec2(0.0f, 0.0f));
}

void CGrantCashPerPopTask::Process(const SGameTime& time)
{
    if (m_bTerminated)
        return;
    if (m_Elapsed >= m_Duration || m_TotalGranted >= m_Cap)
    {
        CObserver<CQuibPoppedEvent>::Subscribe(nullptr);
        Terminate();
        return;
    }
    m_Elapsed += time.fDeltaTime;
}

void CGrantCashPerPopTask::Terminate()
{
    if (m_bTerminated)
        return;
    CWeaponTask::Terminate();
    CObserver<CQuibPoppedEvent>::Subscribe(nullptr);
    // A task ended before it fired raised nothing to take back.
    if (!m_bFired)
        return;
    ChangeBounty(-TruncateToInt32(m_LastGrant));
    CEventManager::SendEvent(m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pEventManager : nullptr,
                             std::make_unique<CHighlightCashGain>(false, -1));
}

void CGrantCashPerPopTask::ChangeBounty(int delta) const
{
    CQuibManager* quibs = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pQuibManager : nullptr;
    if (CPopManager* pops = quibs != nullptr ? quibs->GetPopManager() : nullptr)
        pops->ChangeBountyAmount(delta);
}
