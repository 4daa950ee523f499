#pragma once

#include <cstdint>

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CQuib;

// Fires its children once at a random point around its firing point, optionally after a random
// wait: anywhere within a radius, only on a quib path, or only where a given tower type could be
// placed. Every draw comes from a generator of its own, reseeded from its tower's sequence at each
// firing, so both sides' copies of the match choose the same points.
class CRandomFireTask : public CWeaponTask
{
public:
    static constexpr uint32_t kTaskType = 6;
    // The drawn distance lies below the radius less this margin.
    static constexpr float kRangeMargin = 15.0f;

    CRandomFireTask() = default;
    CRandomFireTask(const CRandomFireTask& other);

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // Seeds the generator, draws the wait and fires now or later; direction is not used.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    // Counts the wait down and fires.
    void Process(const SGameTime& time) override;
    CQuib** GetTargetPointer() override { return &m_pTarget; }

    // Whether a definition's range leaves a distance to draw: a random distance needs a radius of
    // at least one whole map unit after the margin. Path targeting always draws its distance.
    bool HasDrawableRange() const;
    // One random offset from the task's generator.
    CVec2 GenerateRandomPoint(float radius);
    // Chooses the point, fires the children and ends the task.
    void FireAtRandomPoint();
    // The next state of the task's generator, and a uniform draw in [0, 1) from it.
    uint32_t NextRandom();
    float NextUniform();

    CQuib* m_pTarget = nullptr;                   // passed on to the children
    bool m_bOnlyTargetPathLocations = false;      // "OnlyTargetPathLocations"
    bool m_bOnlyTargetPlacementLocations = false; // "OnlyTargetPlacementLocations"
    bool m_bUseRangeModifier = false;             // "UseRangeModifier"
    bool m_bFireFullRange = false;                // "FireFullRange": every point at the full distance
    uint64_t m_PlacementTowerType = 0;            // "PlacementTowerType"
    bool m_bTargetIsWeaponTaskOrigin = false;     // "TargetIsWeaponTaskOrigin": children start at the point
    float m_Range = 10.0f;                        // "Range", already scaled by the reader
    float m_MinimumRange = 0.0f;                  // "MinimumRange": added to every distance
    CVec2 m_WaitTimeRange;                        // "WaitTimeRange": (minimum, maximum) seconds
    float m_WaitTime = 0.0f;
    CVec2 m_FirePoint;
    uint32_t m_RandomState = 1;
};
