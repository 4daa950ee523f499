#pragma once

#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// Switches on the weapon slot after the one holding the task's weapon (wrapping to slot 0 with
// "Loop"), and optionally switches its own slot off, then ends.
class CEnableNextWeaponSlotTask : public CWeaponTask, public SEnableNextWeaponSlotTaskKeys
{
public:
    CEnableNextWeaponSlotTask() = default;
    CEnableNextWeaponSlotTask(const CEnableNextWeaponSlotTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
};
