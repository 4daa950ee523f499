#pragma once

#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// A life vampire: takes lives from the opponent, never below a minimum, and hands the firing side
// a collectable (child 0) worth the lives taken; child 1 fires when nothing can be taken. Only the
// client that simulates the damaged player takes the lives: the firing player's own client learns
// them from the network.
class CApplyPlayerDamageTask : public CWeaponTask, public SPlayerDamageTaskKeys
{
public:
    static constexpr uint32_t kTaskType = 35;
    static constexpr uint32_t kLivesTakenChild = 0;
    static constexpr uint32_t kNothingTakenChild = 1;

    CApplyPlayerDamageTask() = default;
    CApplyPlayerDamageTask(const CApplyPlayerDamageTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    // The child at the index through the task's own filter; empty when there is none.
    tWeaponTaskPtr ConstructTaskAtIndex(uint32_t index);
};
