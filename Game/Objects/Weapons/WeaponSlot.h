#pragma once

#include <memory>

#include "Game/Objects/Weapons/Weapon.h"

struct SGameTime;

// A place on a tower for at most one weapon, which it owns, and the place's own enabled switch
// (the tower's modifier stack has the last word on it).
class CWeaponSlot
{
public:
    CWeaponSlot() = default;
    explicit CWeaponSlot(CWeapon* weapon) : m_pWeapon(weapon) {}
    // Removes the weapon as RemoveWeapon does.
    virtual ~CWeaponSlot();
    CWeaponSlot(const CWeaponSlot&) = delete;
    CWeaponSlot& operator=(const CWeaponSlot&) = delete;

    CWeapon* GetWeapon() const { return m_pWeapon.get(); }
    // Removes the current weapon and takes the new one; the weapon already here stays as it is.
    void SetWeapon(CWeapon* weapon);
    // Takes the new weapon and hands back the old one alive, telling no one.
    [[nodiscard]] std::unique_ptr<CWeapon> SwapWeapon(CWeapon* weapon);
    // Deletes the weapon; a manually fired one is first withdrawn from the manual weapon manager
    // with a CTowerRemovedManualWeaponEvent. The slot stays.
    void RemoveWeapon();
    void Process(const SGameTime& time);

    bool m_bEnabled = false;

private:
    std::unique_ptr<CWeapon> m_pWeapon;
};
