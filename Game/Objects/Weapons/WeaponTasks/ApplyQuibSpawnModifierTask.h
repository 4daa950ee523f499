#pragma once

#include <cstdint>

#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Objects/Weapons/QuibTargetingFilter.h"
#include "Game/Objects/Weapons/QuibWaveTargetingFilter.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

struct SQuibSpawnModifier;

// Installs a quib spawn modifier on its own side and ends: for a time and a number of quibs it
// changes what sending costs, the spacing, speed, health and rank of quibs, and decorates them.
// The modifier outlives the task in the side's quib manager.
class CApplyQuibSpawnModifierTask : public CWeaponTask, public SQuibSpawnModifierTaskKeys
{
public:
    static constexpr uint32_t kTaskType = 46;

    CApplyQuibSpawnModifierTask() = default;
    CApplyQuibSpawnModifierTask(const CApplyQuibSpawnModifierTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // Applies and ends.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void Process(const SGameTime& /*time*/) override {}
    // Fills a modifier from the task, gives it the next id and installs it on the side.
    void Apply();
    // The modifier the task's values describe, without an id.
    SQuibSpawnModifier MakeModifier() const;

    // Modifier ids come from one counter for the process: fresh, non-negative, restarting at 0
    // before reaching 2^31 - 1. Tests start it again.
    static int32_t NextModifierId();
    static void ResetModifierIds();

    CQuibTargetingFilter m_QuibFilter;
    CQuibWaveTargetingFilter m_WaveFilter;
};
