#pragma once

#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// Sets one weapon slot of the firing tower on or off, then ends; a slot the tower does not have
// changes nothing.
class CEnableWeaponSlotTask : public CWeaponTask, public SEnableWeaponSlotTaskKeys
{
public:
    CEnableWeaponSlotTask() = default;
    CEnableWeaponSlotTask(const CEnableWeaponSlotTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
};
