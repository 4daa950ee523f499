#include "Game/Objects/Weapons/WeaponTasks/EnableNextWeaponSlotTask.h"

#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

tWeaponTaskPtr CEnableNextWeaponSlotTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CEnableNextWeaponSlotTask>(pool, *this);
}

void CEnableNextWeaponSlotTask::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    // The slot that holds the weapon.
    CWeapon* weapon = GetWeapon();
    CBaseTower* tower = weapon != nullptr ? weapon->GetUserTower() : nullptr;
    CWeaponSlot* current = tower != nullptr ? tower->GetSlotByWeapon(weapon) : nullptr;
    if (current == nullptr)
    {
        Terminate();
        return;
    }

    // The next index.
    const size_t count = tower->m_WeaponSlots.size();
    const size_t index = tower->GetIndexOfSlot(current);
    size_t next = index + 1;
    if (m_bLoop)
        next %= count;

    // Without "Loop" the last slot switches nothing on.
    if (m_bDisableCurrentSlot)
        current->m_bEnabled = false;
    if (next < count && tower->m_WeaponSlots[next])
        tower->m_WeaponSlots[next]->m_bEnabled = true;

    Terminate();
}
