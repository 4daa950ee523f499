#include "Game/Managers/WeaponTaskManager.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Utilities/PrefetchForWrite.h"
#include "Framework/NewFramework/Utilities/RoomyGrowth.h"
#include "Game/Events/WeaponTasksTerminatedEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

namespace
{
// How many tasks ahead of the one stepped its lines are asked for: far enough for a miss to
// arrive, near enough for the lines to stay.
constexpr size_t kPrefetchBaseAhead = 12;
constexpr size_t kPrefetchStepAhead = 6;
static_assert(kPrefetchStepAhead < kPrefetchBaseAhead, "a task's step data is asked for after its base");
// The same for the clean-up's slots. The quibs they name are not asked for: GCC dropped that
// prefetch as a call without effects, and made inline it measured no faster for its instructions.
constexpr size_t kPrefetchSlotAhead = 16;

// Moves a run of tasks and their slots down the lists by their bytes: thousands are moved a step,
// and one at a time each move tested and cleared its source. A task pointer holds the task and a
// plain deleter and nothing that points back at itself, so its bytes alone say what it owns; the
// caller lets go of the places left behind without deleting. The places move one by one (to lies
// below from): the compiler would make a library call of the loop, slower for these short runs.
static_assert(std::is_trivially_copyable_v<SWeaponTaskDeleter> &&
                  sizeof(tWeaponTaskPtr) == sizeof(CWeaponTask*) + sizeof(SWeaponTaskDeleter),
              "a task pointer moves by its bytes only while it is a pointer and a plain deleter");
static_assert(std::is_trivially_copyable_v<CWeaponTaskManager::STargetSlots>);
__attribute__((optimize("no-tree-loop-distribute-patterns"))) void
RelocateTasks(tWeaponTaskPtr* tasks, CWeaponTaskManager::STargetSlots* slots, size_t to, size_t from, size_t count)
{
    // clang-format off
    _Pragma("GCC unroll 4")
    for (size_t i = 0; i < count; ++i)
    // clang-format on
    {
        std::memcpy(static_cast<void*>(tasks + to + i), static_cast<const void*>(tasks + from + i),
                    sizeof(tWeaponTaskPtr));
        slots[to + i] = slots[from + i];
    }
}

// The ended tasks are deleted after the rest of the pass has stepped, which pushed them out of the
// cache: the lines of a task some places ahead of the one deleted are asked for, a projectile's
// worth, and its movement's once they have come. Inlined where they are called: a function that
// only prefetches is taken for one without effects.
constexpr size_t kDeleteTaskAhead = 8;
constexpr size_t kDeleteMovementAhead = 4;
[[gnu::always_inline]] inline void PrefetchMovementForDelete(const CWeaponTask* task)
{
    // Without a movement the null page is asked for, which a prefetch may name without a fault.
    // The second line's address is reckoned as a number: an offset applied to a null pointer is
    // undefined even where nothing reads through it.
    const uintptr_t movement = reinterpret_cast<uintptr_t>(task->m_pMovement.get());
    __builtin_prefetch(reinterpret_cast<const void*>(movement), 1);
    __builtin_prefetch(reinterpret_cast<const void*>(movement + 64), 1);
}

// A side's task lists start with room for a busy match's tasks: the count creeps up through the
// early rounds, and each new high past the room would allocate in a step.
constexpr size_t kLeastTaskRoom = 256;
} // namespace

CWeaponTaskManager::CWeaponTaskManager() = default;

CWeaponTaskManager::~CWeaponTaskManager()
{
    // The tasks go before the pool their memory belongs to.
    Clear();
    m_PendingAdds.clear();
}

void CWeaponTaskManager::Add(tWeaponTaskPtr task)
{
    if (!task)
        return;
    if (CWeapon* weapon = task->GetWeapon())
        weapon->AddTask(task.get());
    if (m_bProcessing)
    {
        MakeRoomFourfold(m_PendingAdds, m_PendingAdds.size() + 1, kLeastTaskRoom);
        m_PendingAdds.push_back(std::move(task));
        return;
    }
    ListTargetSlots(task.get());
    MakeRoomFourfold(m_Objects, m_Objects.size() + 1, kLeastTaskRoom);
    m_Objects.push_back(std::move(task));
}

void CWeaponTaskManager::ListTargetSlots(CWeaponTask* task)
{
    MakeRoomFourfold(m_TargetSlots, m_TargetSlots.size() + 1, kLeastTaskRoom);
    m_TargetSlots.push_back(
        {task->GetTargetPointer(), task->m_pMovement ? task->m_pMovement->GetTargetPointer() : nullptr});
}

tWeaponTaskPtr CWeaponTaskManager::Remove(CWeaponTask* task)
{
    if (task == nullptr)
        return tWeaponTaskPtr();
    if (m_bProcessing)
    {
        task->Terminate();
        return tWeaponTaskPtr();
    }
    if (CWeapon* weapon = task->GetWeapon())
        weapon->RemoveTask(task);
    for (size_t place = 0; place < m_Objects.size(); ++place)
    {
        if (m_Objects[place].get() != task)
            continue;
        tWeaponTaskPtr removed = std::move(m_Objects[place]);
        m_Objects.erase(m_Objects.begin() + static_cast<std::ptrdiff_t>(place));
        m_TargetSlots.erase(m_TargetSlots.begin() + static_cast<std::ptrdiff_t>(place));
        return removed;
    }
    return tWeaponTaskPtr();
}

void CWeaponTaskManager::Clear()
{
    m_PendingCollectables.clear();
    if (m_bProcessing)
    {
        // Deleting now would pull the list from under the running pass (and the task that asked
        // may be running): end them instead, and the passes delete them.
        BR_ASSERT(false, "CWeaponTaskManager::Clear called during a pass");
        for (tWeaponTaskPtr& task : m_Objects)
            task->Terminate();
        return;
    }
    for (tWeaponTaskPtr& task : m_Objects)
    {
        if (CWeapon* weapon = task->GetWeapon())
            weapon->RemoveTask(task.get());
        task.reset();
    }
    m_Objects.clear();
    m_TargetSlots.clear();
}

void CWeaponTaskManager::Process(const SGameTime& time)
{
    // The pass begins: additions wait, removals become terminations.
    m_bProcessing = true;
    m_TerminatedTasks.clear();
    m_TerminatedPlaces.clear();
    // Every task may end in one pass: with room for the list's capacity, only a pass after the
    // list itself grew allocates, not each new most tasks ended at once.
    if (m_TerminatedTasks.capacity() < m_Objects.size() || m_TerminatedPlaces.capacity() < m_Objects.size())
    {
        m_TerminatedTasks.reserve(m_Objects.capacity());
        m_TerminatedPlaces.reserve(m_Objects.capacity());
    }

    // Walk the list. No task joins or leaves it during the pass (adding waits, removing
    // terminates), so its length is read once. The tasks lie scattered over the pool, so each is
    // asked of the cache in two rounds some tasks ahead of its step; the tasks with both rounds
    // still ahead of them are walked apart from the last few, with no bounds to test.
    // The list's storage is read once too: nothing moves it during the pass.
    const tWeaponTaskPtr* const tasks = m_Objects.data();
    auto step = [&](size_t place) __attribute__((always_inline))
    {
        CWeaponTask* task = tasks[place].get();
        if (task->m_bTerminated)
        {
            if (CWeapon* weapon = task->GetWeapon())
                weapon->RemoveTask(task);
            m_TerminatedTasks.push_back(task);
            m_TerminatedPlaces.push_back(place);
        }
        else
        {
            task->Process(time);
        }
    };
    const size_t count = m_Objects.size();
    const size_t bothAhead = count > kPrefetchBaseAhead ? count - kPrefetchBaseAhead : 0;
    size_t i = 0;
    for (; i < bothAhead; ++i)
    {
        CWeaponTask::PrefetchBase(tasks[i + kPrefetchBaseAhead].get());
        CWeaponTask::PrefetchStepFields(tasks[i + kPrefetchStepAhead].get());
        step(i);
    }
    for (; i < count; ++i)
    {
        if (i + kPrefetchStepAhead < count)
            CWeaponTask::PrefetchStepFields(tasks[i + kPrefetchStepAhead].get());
        step(i);
    }
    BR_ASSERT(m_Objects.size() == count, "the task list changed during a pass");

    // One announcement, in list order, while every noted task still exists.
    if (!m_TerminatedTasks.empty() && m_pGamePointers != nullptr && m_pGamePointers->m_pEventManager != nullptr)
    {
        CWeaponTasksTerminatedEvent terminated(&m_TerminatedTasks);
        m_pGamePointers->m_pEventManager->SendEvent(terminated);
    }

    // Delete from the last noted place back to the first; the others keep their order, and their
    // slots move with them.
    if (!m_TerminatedPlaces.empty())
    {
        for (size_t ended = m_TerminatedPlaces.size(); ended-- > 0;)
        {
            if (ended >= kDeleteTaskAhead)
                PrefetchForWrite(m_Objects[m_TerminatedPlaces[ended - kDeleteTaskAhead]].get(), sizeof(CProjectile));
            if (ended >= kDeleteMovementAhead)
                PrefetchMovementForDelete(m_Objects[m_TerminatedPlaces[ended - kDeleteMovementAhead]].get());
            m_Objects[m_TerminatedPlaces[ended]].reset();
        }
        // The tasks before the first noted place all stay: the close-up starts there. The noted
        // places rise, and they are the only empty ones (Add lists no empty task, and the walk
        // read every one), so the tasks kept are the runs between them, each moved down whole.
        const size_t ended = m_TerminatedPlaces.size();
        size_t kept = m_TerminatedPlaces.front();
        tWeaponTaskPtr* tasks = m_Objects.data();
        STargetSlots* slots = m_TargetSlots.data();
        for (size_t run = 0; run < ended; ++run)
        {
            const size_t first = m_TerminatedPlaces[run] + 1;
            const size_t end = run + 1 < ended ? m_TerminatedPlaces[run + 1] : count;
            RelocateTasks(tasks, slots, kept, first, end - first);
            kept += end - first;
        }
        // The places past the kept tasks hold empty pointers or copies of moved ones: they are let
        // go without deleting anything.
        for (size_t place = kept; place < count; ++place)
            (void)tasks[place].release();
        m_Objects.erase(m_Objects.begin() + static_cast<std::ptrdiff_t>(kept), m_Objects.end());
        m_TargetSlots.resize(kept);
    }
    m_TerminatedTasks.clear();

    // Collectables too old to collect.
    PrunePendingCollectables();

    // The pass ends.
    m_bProcessing = false;

    // The tasks created during the pass join the list for the next step.
    MakeRoomFourfold(m_Objects, m_Objects.size() + m_PendingAdds.size(), kLeastTaskRoom);
    for (tWeaponTaskPtr& task : m_PendingAdds)
    {
        ListTargetSlots(task.get());
        m_Objects.push_back(std::move(task));
    }
    m_PendingAdds.clear();
}

void CWeaponTaskManager::Draw(uint32_t layerBits)
{
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
    {
        if (((*it)->m_DrawLayer & layerBits) != 0)
            (*it)->Draw();
    }
}

namespace
{
// Clears a live task's target slot whose quib is no longer valid. The quib manager's rule is
// asked of a copy, so the task, even its place in memory, is read only for a target gone invalid:
// a terminated task keeps its target. The task is found from its slots' place for that rare case
// alone, so the walk over thousands of slots carries no pointer to the tasks.
using tTargetSlots = CWeaponTaskManager::STargetSlots;
void CleanTargetSlot(const tWeaponTaskPtr* tasks, const tTargetSlots* first, const tTargetSlots* slots, CQuib** slot)
{
    if (slot == nullptr || *slot == nullptr)
        return;
    CQuib* target = *slot;
    CQuibManager::NullifyTargetIfInvalid(&target);
    if (target == nullptr && !tasks[slots - first]->m_bTerminated)
        *slot = nullptr;
}

void CleanTargetSlots(const tWeaponTaskPtr* tasks, const tTargetSlots* first, const tTargetSlots* slots)
{
    CleanTargetSlot(tasks, first, slots, slots->own);
    CleanTargetSlot(tasks, first, slots, slots->movement);
}

// The lines of a task's slots. Inline: GCC drops a plain call that only prefetches.
[[gnu::always_inline]] inline void PrefetchSlots(const CWeaponTaskManager::STargetSlots& slots)
{
    __builtin_prefetch(slots.own);
    __builtin_prefetch(slots.movement);
}
} // namespace

void CWeaponTaskManager::CleanTargets() const
{
    if (m_pGamePointers == nullptr || m_pGamePointers->m_pQuibManager == nullptr)
        return;
    // Most slots are empty: the walk is mostly its prefetches, so the tasks whose slots are still
    // asked for ahead are walked apart from the last few, with no bounds to test.
    const size_t count = m_TargetSlots.size();
    const size_t bothAhead = count > kPrefetchSlotAhead ? count - kPrefetchSlotAhead : 0;
    const STargetSlots* const first = m_TargetSlots.data();
    const STargetSlots* const end = first + count;
    const tWeaponTaskPtr* const tasks = m_Objects.data();
    const STargetSlots* slot = first;
    // Two tasks a turn: the loop's own count and test are a good part of a walk over empty slots.
    // clang-format off
    _Pragma("GCC unroll 2")
    for (const STargetSlots* const lastBothAhead = first + bothAhead; slot < lastBothAhead; ++slot)
    // clang-format on
    {
        PrefetchSlots(slot[kPrefetchSlotAhead]);
        CleanTargetSlots(tasks, first, slot);
    }
    for (; slot < end; ++slot)
        CleanTargetSlots(tasks, first, slot);
}

void CWeaponTaskManager::FindDanglingPointer(CQuib* /*quib*/) const
{
    for (const tWeaponTaskPtr& task : m_Objects)
        (void)task->GetTargetPointer();
}

void CWeaponTaskManager::FindTasksInRange(uint32_t type, const CVec2& point, float radius,
                                          std::vector<CWeaponTask*>& out) const
{
    const float radiusSquared = radius * radius;
    for (const tWeaponTaskPtr& task : m_Objects)
    {
        if (task->m_TaskType != type)
            continue;
        const CVec2& position = task->GetXY();
        const float dx = position.x - point.x;
        const float dy = position.y - point.y;
        // A task exactly on the circle counts.
        if (dx * dx + dy * dy <= radiusSquared)
            out.push_back(task.get());
    }
}

void CWeaponTaskManager::FindTasksOfType(uint32_t type, std::vector<CWeaponTask*>& out) const
{
    // Tasks added during a pass are live too: a task fired in the pass finds itself and its
    // siblings.
    for (const std::vector<tWeaponTaskPtr>* list : {&m_Objects, &m_PendingAdds})
    {
        for (const tWeaponTaskPtr& task : *list)
        {
            if (task->m_TaskType == type)
                out.push_back(task.get());
        }
    }
}

void CWeaponTaskManager::AddPendingCollectable(uint64_t id)
{
    if (m_PendingCollectables.size() >= kMaxPendingCollectables)
    {
        LOG_ERROR("Too many collectables waiting to be collected: the oldest is dropped");
        m_PendingCollectables.erase(m_PendingCollectables.begin());
    }
    m_PendingCollectables.push_back(id);
}

bool CWeaponTaskManager::RemovePendingCollectable(uint64_t id)
{
    const auto found = std::find(m_PendingCollectables.begin(), m_PendingCollectables.end(), id);
    if (found == m_PendingCollectables.end())
        return false;
    m_PendingCollectables.erase(found);
    return true;
}

void CWeaponTaskManager::PrunePendingCollectables()
{
    if (m_PendingCollectables.empty())
        return;
    const CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    if (profile == nullptr)
        return;
    // Signed, so that in rounds 0 and 1 nothing is dropped.
    const int32_t oldestKept = static_cast<int32_t>(static_cast<uint32_t>(profile->m_CurrentRound) & 0xFFFFu) - 2;
    std::erase_if(m_PendingCollectables,
                  [oldestKept](uint64_t id)
                  {
                      const auto round = static_cast<int32_t>(static_cast<uint16_t>(id >> 16));
                      return round < oldestKept;
                  });
}

void CWeaponTaskManager::ShowTaskLog(const SGameTime& time)
{
    const size_t count = m_Objects.size();
    m_LargestTaskCount = std::max(m_LargestTaskCount, count);
    if (count != m_LastTaskCount)
    {
        m_TaskLogTimer += time.fDeltaTime;
        if (m_TaskLogTimer >= 0.5f)
            m_TaskLogTimer = 0.0f;
    }
    m_LastTaskCount = count;
}
