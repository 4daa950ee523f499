#pragma once

#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CBaseTower;

// Gives ammunition back to the firing tower's weapons (or, "Proxied", to an aircraft's launching
// tower): to one slot, to the first enabled weapon, or one round at a time round the slots.
class CRestoreAmmoTask : public CWeaponTask, public SRestoreAmmoTaskKeys
{
public:
    CRestoreAmmoTask() = default;
    CRestoreAmmoTask(const CRestoreAmmoTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void RestockWeapons(CBaseTower* tower);
};
