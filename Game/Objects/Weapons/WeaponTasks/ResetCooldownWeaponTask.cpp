#include "Game/Objects/Weapons/WeaponTasks/ResetCooldownWeaponTask.h"

#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

CResetCooldownWeaponTask::CResetCooldownWeaponTask(const CResetCooldownWeaponTask& other)
    : CWeaponTask(other), CObserver<CTowerRemovedEvent>(), m_pWatchedAircraft(other.m_pWatchedAircraft)
{
}

tWeaponTaskPtr CResetCooldownWeaponTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CResetCooldownWeaponTask>(pool, *this);
}

void CResetCooldownWeaponTask::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    CWeapon* weapon = GetWeapon();
    CBaseTower* tower = weapon != nullptr ? weapon->GetUserTower() : nullptr;
    CEventManager* events = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pEventManager : nullptr;
    if (tower == nullptr || tower->m_Aircraft.empty() || events == nullptr)
    {
        Terminate();
        return;
    }
    m_pWatchedAircraft = tower->m_Aircraft.back();
    CObserver<CTowerRemovedEvent>::Subscribe(events);
}

void CResetCooldownWeaponTask::HandleEvent(CTowerRemovedEvent* event, bool& /*handled*/)
{
    if (IsTerminated() || event == nullptr || m_pWatchedAircraft == nullptr || event->m_pTower != m_pWatchedAircraft)
        return;
    if (CWeapon* weapon = GetWeapon())
        weapon->EnterCooldown();
    m_pWatchedAircraft = nullptr;
    Terminate();
}
