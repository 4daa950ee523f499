#include "Game/Objects/Weapons/WeaponTasks/EnableWeaponSlotTask.h"

#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

tWeaponTaskPtr CEnableWeaponSlotTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CEnableWeaponSlotTask>(pool, *this);
}

void CEnableWeaponSlotTask::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    CWeapon* weapon = GetWeapon();
    CBaseTower* tower = weapon != nullptr ? weapon->GetUserTower() : nullptr;
    if (tower != nullptr && m_SlotIndex < tower->m_WeaponSlots.size() && tower->m_WeaponSlots[m_SlotIndex])
        tower->m_WeaponSlots[m_SlotIndex]->m_bEnabled = m_bEnable;
    Terminate();
}
