#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/QuibSpawnedEvent.h"
#include "Game/Objects/Weapons/QuibTargetingFilter.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskList.h"

// A watcher: once fired it listens, for Duration seconds, to every quib entering its side's map
// and fires a clone of each of its children at every new quib that passes its filter, at the
// quib's position. The children are told how long the watcher still runs, so that what they start
// ends with it.
class CQuibSpawnedEventWeaponTask : public CWeaponTask, public CObserver<CQuibSpawnedEvent>
{
public:
    CQuibSpawnedEventWeaponTask() = default;
    ~CQuibSpawnedEventWeaponTask() override;

    // A fresh watcher with the definition's duration and filter, its place in the tree, its pointer
    // bag, its task type and its switched-off children; not active and not listening. Whoever
    // fires it hands over weapon, tower, camo ability and modifiers as for any task.
    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // Starts watching; the arguments are not used, and a second call does nothing.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    // Counts the watch down and ends the task when it runs out.
    void Process(const SGameTime& time) override;
    CQuib** GetTargetPointer() override { return &m_pTarget; }
    // Serves one spawned quib.
    void HandleEvent(CQuibSpawnedEvent* event, bool& handled) override;
    using CWeaponTask::HandleEvent;
    using CObserver<CQuibSpawnedEvent>::HandleEvent;

    bool IsActive() const { return m_bActive; }
    const tWeaponTaskList& GetSubTasks() const { return m_SubTasks; }

    bool m_bActive = false;
    float m_Duration = 0.0f;                // "Duration": seconds still watched once fired
    CQuib* m_pTarget = nullptr;             // the quib being served, during one event only
    CQuibTargetingFilter m_TargetingFilter; // "TargetingFilter"

private:
    tWeaponTaskList m_SubTasks; // built at the first firing, cloned for every served quib
};
