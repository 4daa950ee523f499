#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Utilities/ListLender.h"
#include "Game/Managers/ObjectManager.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskDeleter.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskList.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

class CQuib;
class CWeaponTask;

// Every live weapon task of one side, and their step. Each fixed step it processes the tasks in
// list order, announces the ones that terminated in one CWeaponTasksTerminatedEvent (so holders
// of pointers let go), deletes them, and then takes in the tasks created during the pass, which
// run from the next step on. It owns its tasks and the pool their memory comes from, and keeps
// the ids of collectables waiting to be collected. Main thread only: code inside a task's step
// may Add and Remove, which are deferred so the list being walked never changes under it.
class CWeaponTaskManager : public ObjectManager<tWeaponTaskPtr>
{
public:
    CWeaponTaskManager();
    ~CWeaponTaskManager() override;

    // --- Tasks ---
    // Tells the task's weapon; during a pass the task waits for the end of the pass.
    void Add(tWeaponTaskPtr task) override;
    // During a pass only terminates the task (a later pass deletes it). Otherwise detaches it from
    // its weapon and hands it back to the caller (empty when the list does not hold it).
    tWeaponTaskPtr Remove(CWeaponTask* task) override;
    // Forgets the collectables and deletes every listed task; tasks added during an unfinished
    // pass stay pending.
    void Clear() override;
    // One fixed step.
    void Process(const SGameTime& time) override;
    using ObjectManager::Draw;
    // Draws, last to first, the tasks whose draw layer shares a bit with layerBits.
    void Draw(uint32_t layerBits);
    // Clears the target of each live task whose quib is no longer valid (the task's own and its
    // movement's). Reads only the slots listed as the tasks joined or were stepped, not the tasks.
    void CleanTargets() const;
    // Where a listed task keeps a target: its own slot and its movement's, null for none.
    struct STargetSlots
    {
        CQuib** own;
        CQuib** movement;
    };
    // Diagnostic only: reads every task's target slot.
    void FindDanglingPointer(CQuib* quib) const;

    // --- Queries (appended to out in list order, terminated tasks included) ---
    void FindTasksInRange(uint32_t type, const CVec2& point, float radius, std::vector<CWeaponTask*>& out) const;
    // Also the tasks added during the current pass, after the listed ones.
    void FindTasksOfType(uint32_t type, std::vector<CWeaponTask*>& out) const;
    size_t GetPendingAddCount() const { return m_PendingAdds.size(); }
    bool IsProcessing() const { return m_bProcessing; }

    // --- Collectables: tower id << 32 | round << 16 | per-weapon counter ---
    // Ids the opponent reported before this side fired them; beyond the cap the oldest go, so a
    // peer cannot grow the list without bound.
    static constexpr size_t kMaxPendingCollectables = 256;
    void AddPendingCollectable(uint64_t id);
    // Erases the first equal id; false when there is none.
    bool RemovePendingCollectable(uint64_t id);
    // Keeps the ids of the current round and the two before it.
    void PrunePendingCollectables();
    const std::vector<uint64_t>& GetPendingCollectables() const { return m_PendingCollectables; }

    // Diagnostic counters only; prints nothing.
    void ShowTaskLog(const SGameTime& time);

    // Where tasks of this side get their memory: CWeaponTask::CloneInto(&GetPool()).
    CWeaponTaskPool& GetPool() { return m_Pool; }
    // Lists for the new tasks of one firing, lent so that a firing allocates no list of its own.
    TListLender<tWeaponTaskList>& GetFiringLists() { return m_FiringLists; }

private:
    CWeaponTaskPool m_Pool;                     // outlives the tasks: the destructor deletes them first
    TListLender<tWeaponTaskList> m_FiringLists; // empty while not lent
    std::vector<tWeaponTaskPtr> m_PendingAdds;
    bool m_bProcessing = false;
    std::vector<uint64_t> m_PendingCollectables;
    // Reused by every step, so a step with terminations does not allocate its lists.
    std::vector<CWeaponTask*> m_TerminatedTasks;
    std::vector<size_t> m_TerminatedPlaces;
    // Where each listed task keeps a target, at the task's place in the list: the end-of-step clean-up reads these few
    // words instead of every task's lines, and the step's walk need not touch them. A slot's place is fixed for the
    // task's life (a movement is set before the task joins and kept until it is deleted), so it is listed once, when
    // the task joins, and moves with the task when the list closes up.
    std::vector<STargetSlots> m_TargetSlots;
    void ListTargetSlots(CWeaponTask* task);
    size_t m_LargestTaskCount = 0;
    size_t m_LastTaskCount = 0;
    float m_TaskLogTimer = 0.0f;
};
