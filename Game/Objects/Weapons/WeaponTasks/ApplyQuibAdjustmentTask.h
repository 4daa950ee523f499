#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CGameSystemPointers;

// While it lives, the opponent's natural waves spawn quibs with random adjustments (camouflage,
// regrowth, a higher rank): it raises the other side's adjustment counter, and lowers it when its
// tower goes or the task tree ends it.
class CApplyQuibAdjustmentTask : public CWeaponTask, public CObserver<CTowerRemovedEvent>
{
public:
    static constexpr uint32_t kTaskType = 36;

    CApplyQuibAdjustmentTask() = default;
    // A copy of the base task: a clone has raised nothing.
    CApplyQuibAdjustmentTask(const CApplyQuibAdjustmentTask& other);

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void Process(const SGameTime& /*time*/) override {}
    using CWeaponTask::Draw;
    void Draw() override {}
    // Lowers the counter it raised, once.
    void Terminate() override;
    // Ends with its tower; the event stays unhandled for the others.
    void HandleEvent(CTowerRemovedEvent* event, bool& handled) override;
    using CWeaponTask::HandleEvent;

    // The side whose counter this task raised; null before firing and after ending.
    CGameSystemPointers* GetRaisedSide() const { return m_pRaisedSide; }

private:
    CGameSystemPointers* m_pRaisedSide = nullptr;
};
