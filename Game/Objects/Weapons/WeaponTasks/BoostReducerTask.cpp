#include "Game/Objects/Weapons/WeaponTasks/BoostReducerTask.h"

#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PowerUseTracker.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

CBoostReducerTask::CBoostReducerTask(const CBoostReducerTask& other)
    : CWeaponTask(other), SBoostReducerTaskKeys(other), CObserver<CTowerRemovedEvent>()
{
}

tWeaponTaskPtr CBoostReducerTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CBoostReducerTask>(pool, *this);
}

void CBoostReducerTask::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    if (m_bTerminated || m_pGameSystemPointers == nullptr)
        return;

    if (m_pGameSystemPointers->m_pEventManager != nullptr)
        CObserver<CTowerRemovedEvent>::Subscribe(m_pGameSystemPointers->m_pEventManager);

    // The record of this tower.
    CGameProfile* profile = m_pGameSystemPointers->m_pGameProfile;
    CBaseTower* tower = GetUserTower();
    if (profile == nullptr || tower == nullptr)
        return;
    if (m_Boost == kBoostTower || m_Boost == kBoostQuib)
    {
        PowerUseTracker* tracker =
            profile->GetPowerUseTrackerForCategory(m_Boost == kBoostTower ? kTowerPowers : kQuibPowers);
        if (tracker != nullptr)
            tracker->AddCooldownReducer(tower, m_Amount);
    }
    else if (m_Boost == kBoostQuibRound)
        profile->AddQuibRoundReducer(tower);
    m_bRecorded = true;
}

void CBoostReducerTask::Terminate()
{
    if (m_bTerminated)
        return;
    CWeaponTask::Terminate();
    CGameProfile* profile = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pGameProfile : nullptr;
    CBaseTower* tower = GetUserTower();
    // A task that never fired must not take away the record of another task of its tower.
    if (!m_bRecorded || profile == nullptr || tower == nullptr)
        return;
    m_bRecorded = false;
    if (m_Boost == kBoostTower || m_Boost == kBoostQuib)
    {
        PowerUseTracker* tracker =
            profile->GetPowerUseTrackerForCategory(m_Boost == kBoostTower ? kTowerPowers : kQuibPowers);
        if (tracker != nullptr)
            tracker->RemoveCooldownReducer(tower);
    }
    else if (m_Boost == kBoostQuibRound)
        profile->RemoveQuibRoundReducer(tower);
}

void CBoostReducerTask::HandleEvent(CTowerRemovedEvent* event, bool& /*handled*/)
{
    if (event != nullptr && event->m_pTower != nullptr && event->m_pTower == GetUserTower())
        Terminate();
}
