#include "Game/Objects/Weapons/WeaponTasks/ApplyQuibAdjustmentTask.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Objects/Game/MatchSides.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

CApplyQuibAdjustmentTask::CApplyQuibAdjustmentTask(const CApplyQuibAdjustmentTask& other) : CWeaponTask(other) {}

tWeaponTaskPtr CApplyQuibAdjustmentTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CApplyQuibAdjustmentTask>(pool, *this);
}

void CApplyQuibAdjustmentTask::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    if (m_bTerminated || m_pRaisedSide != nullptr || m_pGameSystemPointers == nullptr)
        return;

    if (m_pGameSystemPointers->m_pEventManager != nullptr)
        CObserver<CTowerRemovedEvent>::Subscribe(m_pGameSystemPointers->m_pEventManager);

    // The other side's counter.
    const IMatchSides* sides = m_pGameSystemPointers->m_pMatchSides;
    const CGameProfile* profile = m_pGameSystemPointers->m_pGameProfile;
    if (sides == nullptr || profile == nullptr)
    {
        LOG_ERROR("Quib adjustment fired by a side with no opponent: nothing changes");
        return;
    }
    CGameSystemPointers* other = sides->GetSidePointers(IMatchSides::OtherSide(profile->m_PlayerIndex));
    if (other == nullptr || other->m_pQuibManager == nullptr)
        return;
    other->m_pQuibManager->IncreaseQuibAdjustmentCounter();
    m_pRaisedSide = other;
}

void CApplyQuibAdjustmentTask::Terminate()
{
    if (m_pRaisedSide != nullptr && m_pRaisedSide->m_pQuibManager != nullptr)
        m_pRaisedSide->m_pQuibManager->DecreaseQuibAdjustmentCounter();
    m_pRaisedSide = nullptr;
    CWeaponTask::Terminate();
}

void CApplyQuibAdjustmentTask::HandleEvent(CTowerRemovedEvent* event, bool& /*handled*/)
{
    if (event != nullptr && event->m_pTower != nullptr && event->m_pTower == GetUserTower())
        Terminate();
}
