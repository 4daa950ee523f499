#pragma once

#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CCollectableTask;

// A collector: grabs one collectable near a point, pulls it to that point and collects it. A
// tower's weapon carries one to collect by itself; the HUD makes one that follows the pointer.
// The collectable it pulls is owned by the weapon-task manager and may end first (it expires):
// the collector hears every termination and lets go of it before it is deleted.
class CCollectCollectableTask : public CWeaponTask, public SCollectCollectablesTaskKeys
{
public:
    static constexpr uint32_t kTaskType = 27;
    // Within this distance the target has arrived.
    static constexpr float kArrivalDistance = 2.0f;

    CCollectCollectableTask() = default;
    CCollectCollectableTask(const CCollectCollectableTask& other);

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void Process(const SGameTime& time) override;
    void Terminate() override;
    // Forgets a target that is about to be deleted.
    void HandleEvent(CWeaponTasksTerminatedEvent* event, bool& handled) override;

    // The first live, collectable task within range that this collector may take; null if none.
    CCollectableTask* FindTarget() const;
    // Pulls the target one step; true once it has arrived.
    bool MoveTarget(const SGameTime& time);
    // Collects the target and tells the opponent.
    void Collect();

    CCollectableTask* GetTarget() const { return m_pTarget; }
    CVec2 GetDestination() const { return m_Destination; }

    float m_Elapsed = 0.0f;
    bool m_bFollowsPointer = false; // set by the HUD

private:
    // Touch slot 0 when following the pointer, else the user tower.
    CVec2 ReadDestination() const;

    CCollectableTask* m_pTarget = nullptr; // cleared when it terminates
    CVec2 m_Destination;
};
