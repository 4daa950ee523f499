#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"

CWeaponTask::CWeaponTask() = default;

CWeaponTask::CWeaponTask(const CWeaponTask& other)
    : CBasePositionableObject(), CObserver<CWeaponTasksTerminatedEvent>(), m_bTerminated(other.m_bTerminated),
      m_bCanHitCamo(other.m_bCanHitCamo), m_bTerminateWithParent(other.m_bTerminateWithParent),
      m_TaskType(other.m_TaskType), m_DrawLayer(other.m_DrawLayer), m_pGameSystemPointers(other.m_pGameSystemPointers),
      m_ModifierStack(other.m_ModifierStack), m_pSubtaskFilter(other.m_pSubtaskFilter),
      m_CacheLocation(other.m_CacheLocation), m_Location(other.m_Location)
{
    // The movement is owned: sharing the prototype's would delete it twice.
    m_pWeapon = other.m_pWeapon;
    m_WeaponType = other.m_WeaponType;
    SetUserTower(other.m_pUserTower);
}

CWeaponTask::~CWeaponTask()
{
    SetUserTower(nullptr);
    // A task deleted while still listed must not stay reachable from its weapon.
    CLiveTaskList::Unlink(this);
}

void CWeaponTask::ReadJSON(JSON_PropertyReader& /*reader*/, const JSONObject& /*object*/,
                           WeaponTaskHierarchy::SNode* /*node*/, bool /*reuse*/, uint32_t /*operation*/)
{
    BR_ASSERT(false, "Unhandled call, method must be overridden.");
}

void CWeaponTask::SetDirection(CVec2 /*direction*/) {}

CVec2 CWeaponTask::GetDirection() const
{
    return CVec2(1.0f, 0.0f);
}

void CWeaponTask::TimeRemaining(float /*seconds*/) {}

void CWeaponTask::Terminate()
{
    m_bTerminated = true;
}

void CWeaponTask::OnCutOffEnd() {}

void CWeaponTask::Process(const SGameTime& /*time*/) {}

void CWeaponTask::Draw() {}

CQuib** CWeaponTask::GetTargetPointer()
{
    return nullptr;
}

void CWeaponTask::PrepareSubtask(CWeaponTask* child) const
{
    if (child == nullptr)
        return;
    // The parent's modifiers. Stacks of tasks never listen to events, so there are no
    // bindings to hand over.
    child->m_ModifierStack.CopyFrom(m_ModifierStack);
    // Camo through the child's own stack, so each level of the tree may grant or take it.
    child->m_bCanHitCamo = child->m_ModifierStack.CalculateCanTargetCamo(m_bCanHitCamo);
    // The parent's weapon and its type.
    child->m_pWeapon = m_pWeapon;
    child->m_WeaponType = m_WeaponType;
    // The parent's tower, with a reference of the child's own.
    child->SetUserTower(m_pUserTower);
}

CWeaponTask* CWeaponTask::FireSubtaskAt(const CWeaponTask& child, CQuib* target, CVec2 position, CVec2 direction)
{
    if (child.CanFireInPlace())
    {
        child.FireInPlace(*this, target, position, direction);
        return nullptr;
    }
    return FirePreparedSubtask(CloneSubtask(child), target, position, direction);
}

tWeaponTaskPtr CWeaponTask::CloneSubtask(const CWeaponTask& child) const
{
    CWeaponTaskManager* manager = GetSideTaskManager();
    tWeaponTaskPtr copy = child.CloneInto(manager != nullptr ? &manager->GetPool() : nullptr);
    PrepareSubtask(copy.get());
    return copy;
}

CWeaponTask* CWeaponTask::FirePreparedSubtask(tWeaponTaskPtr copy, CQuib* target, CVec2 position, CVec2 direction)
{
    CWeaponTaskManager* manager = GetSideTaskManager();
    CWeaponTask* task = copy.get();
    if (manager != nullptr)
        manager->Add(std::move(copy));
    task->FireAt(target, position, direction);
    // Without a manager nothing owns the copy past its firing; it did its work.
    return manager != nullptr ? task : nullptr;
}

void CWeaponTask::FireSubTasks(CQuib* target, CVec2 position, CVec2 direction)
{
    FireSubTasks([&](CWeaponTask& child) { child.FireAt(target, position, direction); });
}

void CWeaponTask::FireSubTasksInPlace(CQuib* target, CVec2 position, CVec2 direction)
{
    tWeaponTaskViews children;
    tWeaponTaskList built;
    ListSubTasks(children, built);
    if (built.empty())
    {
        for (const CWeaponTask* child : children)
            child->FireInPlace(*this, target, position, direction);
        return;
    }
    FireBuiltSubTasks(built, [&](CWeaponTask& child) { child.FireAt(target, position, direction); });
}

CWeaponTask& CWeaponTask::AdoptSubtask(tWeaponTaskPtr& child)
{
    CWeaponTask& task = *child;
    PrepareSubtask(&task);
    if (CWeaponTaskManager* manager = GetSideTaskManager())
        manager->Add(std::move(child));
    return task;
}

CWeaponTaskManager* CWeaponTask::GetSideTaskManager() const
{
    return m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pWeaponTaskManager : nullptr;
}

void CWeaponTask::ListSubTasks(tWeaponTaskViews& children, tWeaponTaskList& built)
{
    CWeaponFactory* factory = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pWeaponFactory : nullptr;
    if (factory == nullptr || factory->FindInPlaceSubTasks(this, children))
        return;
    factory->ConstructSubTasks(this, built, nullptr);
    for (const tWeaponTaskPtr& child : built)
        children.push_back(child.get());
}

void CWeaponTask::BuildSubTasks(tWeaponTaskList& out)
{
    if (m_pGameSystemPointers != nullptr && m_pGameSystemPointers->m_pWeaponFactory != nullptr)
        m_pGameSystemPointers->m_pWeaponFactory->ConstructSubTasks(this, out, nullptr);
}

void CWeaponTask::FireInPlace(const CWeaponTask& /*parent*/, CQuib* /*target*/, CVec2 /*position*/,
                              CVec2 /*direction*/) const
{
    BR_ASSERT(false, "FireInPlace called on a task that cannot be fired in place");
}

void CWeaponTask::HandleEvent(CWeaponTasksTerminatedEvent* event, bool& /*handled*/)
{
    if (!m_bTerminateWithParent || event == nullptr || event->m_pTasks == nullptr || m_pParentTask == nullptr)
        return;
    bool parentEnded = false;
    for (const CWeaponTask* task : *event->m_pTasks)
    {
        if (task == m_pParentTask)
        {
            Terminate();
            parentEnded = true;
        }
    }
    // The parent is deleted after this delivery; a later task at its address must not end us.
    if (parentEnded)
        m_pParentTask = nullptr;
}

void CWeaponTask::SetWeapon(CWeapon* weapon)
{
    m_pWeapon = weapon;
    if (weapon != nullptr)
        m_WeaponType = weapon->m_Type;
}

CEnabledSubtaskFilter& CWeaponTask::EditSubtaskFilter()
{
    std::shared_ptr<CEnabledSubtaskFilter> own = m_pSubtaskFilter
                                                     ? std::make_shared<CEnabledSubtaskFilter>(*m_pSubtaskFilter)
                                                     : std::make_shared<CEnabledSubtaskFilter>();
    CEnabledSubtaskFilter& filter = *own;
    m_pSubtaskFilter = std::move(own);
    return filter;
}

const CEnabledSubtaskFilter& CWeaponTask::NoSubtaskFilter()
{
    static const CEnabledSubtaskFilter none;
    return none;
}

void CWeaponTask::SetUserTower(CBaseTower* tower)
{
    if (tower == m_pUserTower)
        return;
    if (m_pUserTower != nullptr)
        m_pUserTower->DecRef();
    m_pUserTower = tower;
    if (m_pUserTower != nullptr)
        m_pUserTower->AddRef();
}

void CWeaponTask::SetParentTask(CWeaponTask* parent)
{
    m_pParentTask = parent;
    if (parent != nullptr && m_pGameSystemPointers != nullptr)
        CObserver<CWeaponTasksTerminatedEvent>::Subscribe(m_pGameSystemPointers->m_pEventManager);
}
