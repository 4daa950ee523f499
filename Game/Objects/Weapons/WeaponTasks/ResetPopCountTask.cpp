#include "Game/Objects/Weapons/WeaponTasks/ResetPopCountTask.h"

#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

tWeaponTaskPtr CResetPopCountTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CResetPopCountTask>(pool, *this);
}

void CResetPopCountTask::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    CWeapon* weapon = GetWeapon();
    if (CBaseTower* tower = weapon != nullptr ? weapon->GetUserTower() : nullptr)
        tower->SetPopCount(0);
    Terminate();
}
