#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// Sets the firing tower's pop count back to 0, then ends.
class CResetPopCountTask : public CWeaponTask
{
public:
    CResetPopCountTask() = default;
    CResetPopCountTask(const CResetPopCountTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
};
