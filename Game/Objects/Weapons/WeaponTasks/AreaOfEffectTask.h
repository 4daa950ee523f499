#pragma once

#include <cstdint>
#include <vector>

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CQuib;
class CQuibTargetingFilter;

// Hits everything in a circle: fired at a point, it gathers the quibs within its radius that its
// weapon may target and fires one clone of each enabled child at each of them, up to MaxTargets
// quibs. With a Duration it does this again every step for that long, as a lingering zone;
// without one it fires once and ends 1.5 s later.
class CAreaOfEffectTask : public CWeaponTask
{
public:
    static constexpr uint32_t kTaskType = 5;

    CAreaOfEffectTask() = default;
    CAreaOfEffectTask(const CAreaOfEffectTask& other);

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // Fires at the quibs around position; target is not used, direction goes to the children.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    // Repeats the firing while the duration runs, else counts down to the end.
    void Process(const SGameTime& time) override;
    using CWeaponTask::Draw;
    void Draw() override {}

    // The weapon definition's quib filter, with camo and lead left out when the task cannot hit
    // them; shared with tasks that pick quibs the same way.
    static void BuildQuibFilter(const CWeaponTask& task, bool canHitLead, CQuibTargetingFilter& filter);
    // The weapon definition's own quib filter that BuildQuibFilter starts from; null when the
    // task's definition cannot be found (then every quib passes it).
    static const CQuibTargetingFilter* FindWeaponQuibFilter(const CWeaponTask& task);

    float m_Range = 0.0f;      // "Range": the radius, already scaled by the reader
    float m_LingerTime = 1.5f; // seconds left before a task without Duration ends
    float m_Duration = 0.0f;   // "Duration": seconds of repeated firing; 0 or less fires once
    float m_ElapsedTime = 0.0f;
    uint32_t m_MaxTargets = 0;        // "MaxTargets": most quibs each child is fired at per firing
    bool m_bUseRangeModifier = false; // "UseRangeModifier"
    bool m_bCanHitLead = true;        // "CanHitLead"
    bool m_bSort = false;             // "Sort": strongest first, then furthest along

private:
};
