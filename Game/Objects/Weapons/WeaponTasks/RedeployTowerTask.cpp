#include "Game/Objects/Weapons/WeaponTasks/RedeployTowerTask.h"

#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/PlayerPickScreens.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"
#include "Game/Objects/Weapons/WeaponTasks/InGameTowerSelectionData.h"

tWeaponTaskPtr CRedeployTowerTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CRedeployTowerTask>(pool, *this);
}

void CRedeployTowerTask::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    CWeapon* weapon = GetWeapon();
    SInGameTowerSelectionData data;
    data.tower = weapon != nullptr ? weapon->GetUserTower() : nullptr;
    data.weapon = weapon;
    data.flag = true;
    LoadPlayerPickScreen(m_pGameSystemPointers, "InGameTowerSelectionScreen", &data);
}

void CRedeployTowerTask::Process(const SGameTime& /*time*/)
{
    Terminate();
}
