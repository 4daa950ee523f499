#pragma once

#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// Switches top-level tasks of its weapon on ("ToEnable") and then off ("ToDisable"), by index,
// then ends.
class CChangeSubtaskEnabledTask : public CWeaponTask, public SChangeSubtaskEnabledTaskKeys
{
public:
    CChangeSubtaskEnabledTask() = default;
    CChangeSubtaskEnabledTask(const CChangeSubtaskEnabledTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
};
