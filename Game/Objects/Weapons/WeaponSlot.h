#pragma once

#include <memory>

#include "Game/Objects/Weapons/Weapon.h"

// A place on a tower for at most one weapon, which it owns, and whether the place fires.
class CWeaponSlot
{
public:
    explicit CWeaponSlot(CWeapon* weapon) : m_pWeapon(weapon) {}

    // Puts the weapon in the slot; a weapon already there is deleted.
    void SetWeapon(CWeapon* weapon) { m_pWeapon.reset(weapon); }
    CWeapon* GetWeapon() const { return m_pWeapon.get(); }
    // Deletes the weapon; the slot stays.
    void RemoveWeapon() { m_pWeapon.reset(); }

    bool m_bEnabled = true;

private:
    std::unique_ptr<CWeapon> m_pWeapon;
};
