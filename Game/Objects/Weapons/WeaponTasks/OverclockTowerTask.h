#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/PickedTowerTargetEvent.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// Asks the player to pick a tower (the tower target screen), then fires its subtasks at that
// tower and tells the opponent, who replays it with the target already chosen. A cancelled pick,
// or a pick that cannot be asked for here, ends the task.
class COverclockTowerTask : public CWeaponTask, public CObserver<CPickedTowerTargetEvent>
{
public:
    COverclockTowerTask() = default;
    COverclockTowerTask(const COverclockTowerTask& other);

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void Process(const SGameTime& time) override;
    // The answer of the pick this task asked for.
    void HandleEvent(CPickedTowerTargetEvent* event, bool& handled) override;

    bool m_bTargetChosen = false;
    CVec2 m_TargetPosition;

private:
    // Whether this side is the local player's (a side playing alone is).
    bool IsLocalSide() const;
};
