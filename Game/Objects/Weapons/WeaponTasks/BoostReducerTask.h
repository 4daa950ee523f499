#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// While its tower stands, shortens the cooldown of the side's tower powers or quib powers, or
// lowers the unlock round of the quib sets the side can send. The reduction is recorded per
// tower, and removed exactly when the task ends.
class CBoostReducerTask : public CWeaponTask, public SBoostReducerTaskKeys, public CObserver<CTowerRemovedEvent>
{
public:
    static constexpr uint32_t kTaskType = 34;
    static constexpr uint32_t kBoostTower = 1;
    static constexpr uint32_t kBoostQuib = 2;
    static constexpr uint32_t kBoostQuibRound = 4;
    // The power categories whose cooldowns "Tower" and "Quib" shorten.
    static constexpr uint64_t kTowerPowers = 3;
    static constexpr uint64_t kQuibPowers = 4;

    CBoostReducerTask() = default;
    // Copies the keys only: a clone has recorded nothing.
    CBoostReducerTask(const CBoostReducerTask& other);

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void Process(const SGameTime& /*time*/) override {}
    using CWeaponTask::Draw;
    void Draw() override {}
    // Removes what FireAt recorded.
    void Terminate() override;
    // Ends with its tower; the event stays unhandled for the others.
    void HandleEvent(CTowerRemovedEvent* event, bool& handled) override;
    using CWeaponTask::HandleEvent;

private:
    bool m_bRecorded = false; // FireAt recorded the reduction
};
