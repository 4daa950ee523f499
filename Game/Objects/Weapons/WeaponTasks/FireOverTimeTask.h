#pragma once

#include <cstdint>

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CQuib;

// Keeps firing its children from one point: once when fired and then every Tick seconds until
// Duration has passed, each time at the quib nearest the point within the weapon's range,
// unless the weapon targets by hand, when it keeps the quib it was fired at.
class CFireOverTimeTask : public CWeaponTask
{
public:
    static constexpr uint32_t kTaskType = 40;

    CFireOverTimeTask() = default;
    CFireOverTimeTask(const CFireOverTimeTask& other);

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // Fires once and starts the ticks; direction is not used.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    // Fires the ticks due and ends the task.
    void Process(const SGameTime& time) override;
    CQuib** GetTargetPointer() override { return &m_pTarget; }
    // One firing of the children at the target from the fire point, on a side with a task manager.
    void FireTick();

    float m_Duration = 0.0f; // "Duration": seconds after which the task ends
    float m_Tick = 0.0f;     // "Tick": seconds between firings; the reader refuses 0 or less
    float m_TickTimer = 0.0f;
    float m_ElapsedTime = 0.0f;
    CVec2 m_FirePoint;
    CQuib* m_pTarget = nullptr;
    uint32_t m_TargetMode = 0; // the weapon's own target mode, taken at firing
    float m_Range = 0.0f;      // the weapon's range in force, taken at firing
};
