#pragma once

#include <cstdint>
#include <memory>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Utilities/Prefetch.h"
#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include "Game/Events/WeaponTasksTerminatedEvent.h"
#include "Game/Objects/Weapons/EnabledSubtaskFilter.h"
#include "Game/Objects/Weapons/ModifierStack.h"
#include "Game/Objects/Weapons/WeaponTaskCacheLocation.h"
#include "Game/Objects/Weapons/WeaponTaskHierarchy.h"
#include "Game/Objects/Weapons/WeaponTasks/LiveTaskList.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/WeaponTaskMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskDeleter.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskList.h"

class CBaseTower;
class CGameSystemPointers;
class CQuib;
class CWeapon;
class CWeaponTaskManager;
class CWeaponTaskPool;
class JSON_PropertyReader;

// The base of every weapon task: the unit of work a weapon's firing produces. Prototypes live in
// a weapon definition's task tree and are never processed; live tasks are clones of them, run by
// the side's weapon-task manager every fixed step until they terminate. No code deletes a live
// task: Terminate marks it, and the manager announces and deletes it in its next pass.
class CWeaponTask : public CBasePositionableObject, public CObserver<CWeaponTasksTerminatedEvent>
{
public:
    // The draw-layer bits under which the manager draws a task.
    enum eDrawLayer : uint32_t
    {
        eDrawLayer_UnderQuibs = 1,
        eDrawLayer_UnderTowers = 2,
        eDrawLayer_Ground = 4,
        eDrawLayer_FullScreen = 8,
        eDrawLayer_Text = 16,
    };

    CWeaponTask();
    // Gives back the user tower's reference, leaves its weapon's list, deletes the movement and
    // stops listening.
    ~CWeaponTask() override;
    CWeaponTask& operator=(const CWeaponTask&) = delete;

    // --- Operations every task kind gives ---
    // A new task of the same class copying this prototype, from the heap.
    tWeaponTaskPtr Clone() const { return CloneInto(nullptr); }
    // The same, from the pool (null: the heap).
    virtual tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const = 0;
    // Reads the class's own definition keys; the base reads nothing and reports the call.
    virtual void ReadJSON(JSON_PropertyReader& reader, const JSONObject& object, WeaponTaskHierarchy::SNode* node,
                          bool reuse, uint32_t operation);
    virtual void SetDirection(CVec2 direction);
    // (1, 0) unless the task keeps a direction.
    virtual CVec2 GetDirection() const;
    // Starts the live task at a position, with a target (may be null) and an aim, not
    // necessarily of unit length.
    virtual void FireAt(CQuib* target, CVec2 position, CVec2 direction) = 0;
    // Gives a timed task a new remaining time.
    virtual void TimeRemaining(float seconds);
    // Marks the task; its manager removes it in its next pass.
    virtual void Terminate();
    // A projectile carrying the task reached its cut-off distance.
    virtual void OnCutOffEnd();
    void Process(const SGameTime& time) override;
    using CBasePositionableObject::Draw;
    virtual void Draw();
    // Where the task keeps its target quib, so the manager can clear a target gone invalid;
    // null for a task without a target.
    virtual CQuib** GetTargetPointer();
    // Hands this task's stack, camo ability, weapon and user tower to a freshly built sub-task.
    // Not virtual: FireInPlace stands for it.
    void PrepareSubtask(CWeaponTask* child) const;
    // Fires child, a built sub-task, at a target for this task: in place when it can be, else as a
    // prepared copy from the side's pool that joins the side's task manager. The copy, or null
    // when fired in place or when the side has no task manager.
    CWeaponTask* FireSubtaskAt(const CWeaponTask& child, CQuib* target, CVec2 position, CVec2 direction);
    // The copy's path of FireSubtaskAt in two halves, for kinds that tell the copy more before it
    // fires: the prepared copy of child (from the side's pool when there is one), then its joining
    // the side's task manager and firing. The fired copy, or null when no manager took it.
    tWeaponTaskPtr CloneSubtask(const CWeaponTask& child) const;
    CWeaponTask* FirePreparedSubtask(tWeaponTaskPtr copy, CQuib* target, CVec2 position, CVec2 direction);
    // Builds this task's enabled children (none without a weapon factory) and fires each in turn at
    // a target: prepared by this task, joined to the side's task manager, then fired. Without a
    // task manager the children fire and go with the call.
    void FireSubTasks(CQuib* target, CVec2 position, CVec2 direction);
    // The same, with fire(child) doing each child's firing, for children told more than where.
    template <class Fire> void FireSubTasks(Fire&& fire);
    // Fires children built beforehand, as FireSubTasks does; the list keeps those no manager took.
    template <class Fire> void FireBuiltSubTasks(tWeaponTaskList& children, Fire&& fire);
    // FireSubTasks, except that children that are all dealt in place fire as the definition's own
    // (ListSubTasks), with no copy built, joined and ended at each firing.
    void FireSubTasksInPlace(CQuib* target, CVec2 position, CVec2 direction);
    // This task's enabled children, to fire at targets through FireSubtaskAt or in place: the
    // definition's own when every one is dealt in place, so that none is built at each firing;
    // else copies built into built, which holds them for the caller. None without a factory.
    void ListSubTasks(tWeaponTaskViews& children, tWeaponTaskList& built);
    // Prepares a built or cloned sub-task and hands it to the side's task manager; without one it
    // stays with child. The sub-task.
    CWeaponTask& AdoptSubtask(tWeaponTaskPtr& child);
    // The side's task manager, or null.
    CWeaponTaskManager* GetSideTaskManager() const;
    // Whether the task does all its work in FireAt, ends there and keeps no link that anyone reads
    // (a hit): a parent may then fire it in place at each target instead of a copy per target. No
    // one can tell: the parent stays listed under the same weapon until the pass that would have
    // removed the copy, and no one holds a link to a hit.
    virtual bool CanFireInPlace() const { return false; }
    // What a copy prepared by parent and fired at the target would do, done without the copy.
    // Only for tasks that CanFireInPlace.
    virtual void FireInPlace(const CWeaponTask& parent, CQuib* target, CVec2 position, CVec2 direction) const;
    // Ends a task tied to its parent when the parent is announced as terminated.
    void HandleEvent(CWeaponTasksTerminatedEvent* event, bool& handled) override;

    // --- Cache hints for the manager's pass, which walks thousands of tasks scattered over the
    // pool: it asks for a task's memory some tasks before it steps it, so the misses overlap.
    // The prefetches are defined below the class: a call for a few cost as much as them ---
    // The lines every task's step reads first (its class, place, links and stats); reads nothing.
    static void PrefetchBase(const CWeaponTask* task);
    // The rest of what this kind's step reads: its movement's first line and the run of its own
    // fields at m_StepFieldsAt. Called once PrefetchBase's lines have arrived, with no call into
    // the task: it reads only those lines. Reads nothing else.
    static void PrefetchStepFields(const CWeaponTask* task);

    // --- Links ---
    // Also takes the weapon's type when the weapon is not null.
    void SetWeapon(CWeapon* weapon);
    CWeapon* GetWeapon() const { return m_pWeapon; }
    // Holds a reference on the tower for as long as the task works for it.
    void SetUserTower(CBaseTower* tower);
    CBaseTower* GetUserTower() const { return m_pUserTower; }
    // A parent that is not null ties this task to it through the side's event manager.
    void SetParentTask(CWeaponTask* parent);
    CWeaponTask* GetParentTask() const { return m_pParentTask; }
    // Which children of the task's node are built (the empty filter builds every one).
    const CEnabledSubtaskFilter& GetSubtaskFilter() const
    {
        return m_pSubtaskFilter ? *m_pSubtaskFilter : NoSubtaskFilter();
    }
    // A filter of the task's own to change, starting as its current one; the old one, which
    // clones may share, is left as it was.
    CEnabledSubtaskFilter& EditSubtaskFilter();
    bool CanHitCamo() const { return m_bCanHitCamo; }
    bool IsTerminated() const { return m_bTerminated; }
    // GetXY without its call, for the steps of thousands of live tasks: no class overrides GetXY.
    const CVec2& GetXYInline() const { return m_vPosition; }
    // The weapon is being destroyed; the task keeps running without it.
    void ForgetWeapon() { m_pWeapon = nullptr; }

    // What every task's step reads lies together after the node's own fields, on one or two cache
    // lines: the manager steps thousands of tasks a frame.
    uint32_t m_WeaponType = 0; // the weapon's type, kept after the weapon is gone
    bool m_bTerminated = false;
    bool m_bCanHitCamo = false;
    bool m_bTerminateWithParent = false; // "TerminateWithParent": ends when its parent ends
    // Where a kind keeps the fields its step reads besides these, in 8-byte units from the task's
    // start, when they run at most 128 bytes; 0 for none. Set by the kind's constructors.
    uint8_t m_StepFieldsAt = 0;
    uint32_t m_TaskType = 0; // the factory's task type id (0 "Projectile")
    uint32_t m_DrawLayer = eDrawLayer_Ground;
    CGameSystemPointers* m_pGameSystemPointers = nullptr;
    // Moving tasks only; set before the task joins a manager and kept until it is deleted, as the
    // manager lists where the movement keeps its target.
    std::unique_ptr<CWeaponTaskMovement> m_pMovement;

private:
    CWeapon* m_pWeapon = nullptr;       // cleared by the weapon's destructor
    CBaseTower* m_pUserTower = nullptr; // a counted reference

public:
    CModifierStack m_ModifierStack; // the stats in force for this task
    // Which children of the task's node are built. Few definitions switch any off, so a task
    // holds a filter only when its definition's does, shared with its clones and never changed
    // once shared: a clone copies one pointer rather than the filter's lists.
    std::shared_ptr<const CEnabledSubtaskFilter> m_pSubtaskFilter; // null: every child is built
    SWeaponTaskCacheLocation m_CacheLocation;
    WeaponTaskHierarchy::SLocation m_Location; // the task's place in its weapon's tree

protected:
    // What a clone copies from its prototype; not the parent, not the subscription, not the
    // movement (classes that own a movement clone it themselves).
    CWeaponTask(const CWeaponTask& other);

private:
    friend class CLiveTaskList;

    // Appends this task's enabled children, built in the side's pool.
    void BuildSubTasks(tWeaponTaskList& out);
    // The filter without terms, for the tasks that hold none.
    static const CEnabledSubtaskFilter& NoSubtaskFilter();

    CWeaponTask* m_pParentTask = nullptr; // only for tasks tied to their parent
    SLiveTaskLinks m_LiveLinks;           // its place in its weapon's list; never copied
};

template <class Fire> void CWeaponTask::FireSubTasks(Fire&& fire)
{
    tWeaponTaskList children;
    BuildSubTasks(children);
    FireBuiltSubTasks(children, fire);
}

template <class Fire> void CWeaponTask::FireBuiltSubTasks(tWeaponTaskList& children, Fire&& fire)
{
    for (tWeaponTaskPtr& child : children)
        fire(AdoptSubtask(child));
}

inline void CWeaponTask::PrefetchBase(const CWeaponTask* task)
{
    // Its class; its dirty flag and place; the flags and links every step reads; its stats.
    __builtin_prefetch(task);
    PrefetchSpan(&task->m_bDirty, &task->m_vPosition + 1);
    PrefetchSpan(&task->m_WeaponType, &task->m_pUserTower + 1);
    task->m_ModifierStack.PrefetchLevels();
}

inline void CWeaponTask::PrefetchStepFields(const CWeaponTask* task)
{
    // The first line's worth of a movement holds all of a straight flight's state. Without a
    // movement the null page is asked for, which a prefetch may name without a fault; the second
    // line's address is reckoned as a number, as an offset applied to a null pointer is undefined
    // even where nothing reads through it.
    const uintptr_t movement = reinterpret_cast<uintptr_t>(task->m_pMovement.get());
    __builtin_prefetch(reinterpret_cast<const void*>(movement));
    __builtin_prefetch(reinterpret_cast<const void*>(movement + 63));
    // A run of at most 128 bytes lies on the lines of its first byte, of the byte a line on and of
    // the byte two lines on less one.
    if (task->m_StepFieldsAt != 0)
    {
        const char* first = reinterpret_cast<const char*>(task) + 8 * static_cast<size_t>(task->m_StepFieldsAt);
        __builtin_prefetch(first);
        __builtin_prefetch(first + 64);
        __builtin_prefetch(first + 127);
    }
}
