#include "Game/Objects/Weapons/WeaponTasks/RestoreAmmoTask.h"

#include <vector>

#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

tWeaponTaskPtr CRestoreAmmoTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CRestoreAmmoTask>(pool, *this);
}

void CRestoreAmmoTask::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    CWeapon* weapon = GetWeapon();
    CBaseTower* tower = weapon != nullptr ? weapon->GetUserTower() : nullptr;
    if (tower != nullptr && m_Amount != 0)
    {
        if (m_bProxied && tower->m_bIsAircraft)
        {
            const auto* aircraft = dynamic_cast<const CAircraft*>(tower);
            if (aircraft != nullptr && aircraft->GetUserTower() != nullptr)
                tower = aircraft->GetUserTower();
        }
        RestockWeapons(tower);
    }
    Terminate();
}

void CRestoreAmmoTask::RestockWeapons(CBaseTower* tower)
{
    if (tower == nullptr || tower->m_WeaponSlots.empty())
        return;
    const auto weaponAt = [tower](size_t index) -> CWeapon*
    {
        const std::unique_ptr<CWeaponSlot>& slot = tower->m_WeaponSlots[index];
        return slot ? slot->GetWeapon() : nullptr;
    };
    const size_t count = tower->m_WeaponSlots.size();

    // One slot, while it is short.
    if (m_bHasSlotIndex)
    {
        CWeapon* weapon = m_SlotIndex < count ? weaponAt(m_SlotIndex) : nullptr;
        if (weapon != nullptr && weapon->m_RemainingAmmo < weapon->m_TotalAmmo)
            weapon->m_RemainingAmmo += m_Amount;
        return;
    }

    // The first enabled weapon, else slot 0.
    size_t first = 0;
    for (size_t i = 0; i < count; ++i)
    {
        CWeapon* weapon = weaponAt(i);
        if (weapon != nullptr && weapon->m_bSlotEnabled)
        {
            first = i;
            break;
        }
    }

    // All of it to that weapon, unchecked against its total.
    if (!m_bRoundRobin)
    {
        if (CWeapon* weapon = weaponAt(first))
            weapon->m_RemainingAmmo += m_Amount;
        return;
    }

    // One round at a time round the slots until the rounds run out or every weapon is full; a
    // slot without a weapon counts as full.
    std::vector<bool> full(count, false);
    size_t filled = 0;
    size_t index = first;
    int32_t left = m_Amount;
    while (left > 0 && filled < count)
    {
        CWeapon* weapon = weaponAt(index);
        if (weapon != nullptr && weapon->m_RemainingAmmo < weapon->m_TotalAmmo)
        {
            ++weapon->m_RemainingAmmo;
            --left;
        }
        else if (!full[index])
        {
            full[index] = true;
            ++filled;
        }
        index = (index + 1) % count;
    }
}
