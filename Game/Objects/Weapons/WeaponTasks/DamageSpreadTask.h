#pragma once

#include <cstdint>
#include <vector>

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// Deals a fixed budget of damage spread over the quibs around a point, strongest first: each quib
// in turn takes as much of what is left as it has health, and the sweep repeats while budget is
// left and something was hit. A quib it pops that still holds children takes further damage for
// the layer beneath, carried by a multi-layer damage effect, so the budget cuts through layers.
// Fires no children; ends at once.
class CDamageSpreadTask : public CWeaponTask
{
public:
    CDamageSpreadTask() = default;
    CDamageSpreadTask(const CDamageSpreadTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // Spreads the budget around position and ends; target and direction are not used.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    using CWeaponTask::Draw;
    void Draw() override {}
    // The sweeps over an ordered list; spends this task's own Amount.
    void ApplyDamageWave(const std::vector<CQuib*>& quibs);

    float m_Range = 0.0f;      // "Range": used as read, no modifiers
    uint32_t m_MaxTargets = 0; // "MaxTargets": kept, the spread does not use it
    uint32_t m_DamageType = 0; // "DamageType"
    uint32_t m_Amount = 0;     // "Amount": the budget

private:
    // Damage to a popped quib for the layer beneath it: its first child's initial health for the
    // round, at most the budget; negative when the quib does not qualify.
    float GetLayerDamage(const CQuib& quib, float budget) const;
};
