#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Game/Managers/QuibStrengthOrder.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CBaseTower;
class CGameSystemPointers;
class CQuibManager;
struct SWeaponTaskCacheLocation;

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
    // A spread keeps nothing once fired: a parent fires it in place, spending a budget of its own
    // as a copy's would be spent.
    bool CanFireInPlace() const override { return true; }
    void FireInPlace(const CWeaponTask& parent, CQuib* target, CVec2 position, CVec2 direction) const override;
    using CWeaponTask::Draw;
    void Draw() override {}
    // The sweeps over an ordered list; spends this task's own Amount.
    void ApplyDamageWave(const std::vector<CQuib*>& quibs);

    float m_Range = 0.0f;      // "Range": used as read, no modifiers
    uint32_t m_MaxTargets = 0; // "MaxTargets": kept, the spread does not use it
    uint32_t m_DamageType = 0; // "DamageType"
    uint32_t m_Amount = 0;     // "Amount": the budget

private:
    // Places of the order put first before a firing's first sweep; the rest only when it gets
    // past them.
    static constexpr size_t kSettledPlaces = 8;

    // What one firing spends and whose pops it counts: a copy's own Amount and tower, or those of
    // a firing in place.
    struct SSpend
    {
        uint32_t amount = 0;
        CBaseTower* tower = nullptr;
    };

    // The whole firing around position: the quibs in range by the weapon's filter at location
    // (camo ones only when canHitCamo), then the spread over them.
    void Spread(CVec2 position, const SWeaponTaskCacheLocation& location, bool canHitCamo, CGameSystemPointers* bag,
                SSpend& spend) const;
    // The spread over the quibs in range, keyed in the query's order; reorders the list. Without
    // usable keys the quibs are ordered from themselves.
    void SpreadOver(CQuibManager& manager, std::vector<SStrengthKeyedQuib>& keyed, bool keysUsable,
                    CGameSystemPointers* bag, SSpend& spend) const;
    // The sweeps over an ordered list, while one hits.
    void SweepWhileHitting(const std::vector<CQuib*>& quibs, CGameSystemPointers* bag, SSpend& spend) const;
    // One sweep on from place while budget is left, leaving place where it stopped; whether a
    // place was hit.
    bool Sweep(std::span<CQuib* const> order, size_t& place, CGameSystemPointers* bag, SSpend& spend) const;
    // The budget at one place; whether it was hit.
    bool HitPlace(CQuib* quib, CGameSystemPointers* bag, SSpend& spend) const;
    // Damage to a popped quib for the layer beneath it: its first child's initial health for the
    // round, at most the budget; negative when the quib does not qualify.
    static float GetLayerDamage(const CQuib& quib, float budget, CGameSystemPointers* bag);
};
