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
    // The filter's answer for the quib. A filter of quib types alone answers alike for every quib
    // of a type (a quib's type never changes): its answer per type is kept, for a late game's
    // watchers are asked about every quib that enters, hundreds a step.
    bool PassesFilter(const CQuib& quib);

    tWeaponTaskList m_SubTasks;       // built at the first firing, cloned for every served quib
    bool m_bFilterByTypeOnly = false; // every term of the filter reads the quib's type alone
    uint32_t m_TypesAnswered = 0;     // bit i: the answer for type 1 << i is known
    uint32_t m_TypesPassing = 0;      // bit i: type 1 << i passes
};
