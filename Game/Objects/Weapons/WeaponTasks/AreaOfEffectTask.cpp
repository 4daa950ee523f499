#include "Game/Objects/Weapons/WeaponTasks/AreaOfEffectTask.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/QuibStrengthOrder.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskList.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

CAreaOfEffectTask::CAreaOfEffectTask(const CAreaOfEffectTask& other)
    : CWeaponTask(other), m_Range(other.m_Range), m_LingerTime(other.m_LingerTime), m_Duration(other.m_Duration),
      m_ElapsedTime(other.m_ElapsedTime), m_MaxTargets(other.m_MaxTargets),
      m_bUseRangeModifier(other.m_bUseRangeModifier), m_bCanHitLead(other.m_bCanHitLead), m_bSort(other.m_bSort)
{
    SetXY(other.GetXY());
}

tWeaponTaskPtr CAreaOfEffectTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CAreaOfEffectTask>(pool, *this);
}

const CQuibTargetingFilter* CAreaOfEffectTask::FindWeaponQuibFilter(const CWeaponTask& task)
{
    // The live weapon knows its definition; a task whose weapon is gone looks it up.
    const SWeaponInfo* info = task.GetWeapon() != nullptr ? task.GetWeapon()->m_pWeaponInfo : nullptr;
    CWeaponFactory* factory =
        task.m_pGameSystemPointers != nullptr ? task.m_pGameSystemPointers->m_pWeaponFactory : nullptr;
    if (info == nullptr && factory != nullptr)
        info = factory->GetWeaponInfo(task.m_CacheLocation.towerType, task.m_CacheLocation.weaponType);
    return info != nullptr ? &info->targetingFilter : nullptr;
}

void CAreaOfEffectTask::BuildQuibFilter(const CWeaponTask& task, bool canHitLead, CQuibTargetingFilter& filter)
{
    filter = CQuibTargetingFilter();
    if (const CQuibTargetingFilter* weaponFilter = FindWeaponQuibFilter(task))
        filter = *weaponFilter;
    if (!task.CanHitCamo())
        filter.AddFilterTerm(
            CTargetingFilter::eList_Terms,
            {.attribute = CQuibTargetingFilter::eAttribute_StatusEffects, .mask = QSE_Camo, .mode = 1});
    if (!canHitLead)
        filter.AddFilterTerm(CTargetingFilter::eList_Terms,
                             {.attribute = CQuibTargetingFilter::eAttribute_Type, .mask = QT_Lead, .mode = 1});
}

void CAreaOfEffectTask::FireAt(CQuib* /*target*/, CVec2 position, CVec2 direction)
{
    SetXY(position);
    CGameSystemPointers* pointers = m_pGameSystemPointers;
    if (pointers == nullptr || pointers->m_pQuibManager == nullptr || pointers->m_pWeaponFactory == nullptr ||
        pointers->m_pWeaponTaskManager == nullptr)
        return;

    // The weapon's own filter, narrowed by what this task cannot hit.
    CQuibTargetingFilter filter;
    BuildQuibFilter(*this, m_bCanHitLead, filter);

    const float radius = m_bUseRangeModifier ? m_ModifierStack.CalculateTargetRange(m_Range) : m_Range;

    // The manager's own filter is in force again straight after the query.
    CQuibManager& quibs = *pointers->m_pQuibManager;
    const CQuibTargetingFilter* own = quibs.m_pCurrentFilter;
    quibs.m_pCurrentFilter = &filter;
    CQuibManager::CLentList lent(quibs);
    std::vector<CQuib*>& inRange = lent.Get();
    size_t count = 0;
    if (m_bSort)
    {
        // Not stable: equally strong quibs at one distance keep no particular order. Only the first
        // MaxTargets are fired at, so only those places are put in order, from the keys the grid
        // lists beside the quibs: reading each quib's own keys was most of a late game's firing.
        CQuibManager::CLentKeyedList lentKeyed(quibs);
        std::vector<SStrengthKeyedQuib>& keyed = lentKeyed.Get();
        const bool keysUsable = quibs.GetStrengthKeyedInRange(keyed, position, radius);
        count = std::min<size_t>(m_MaxTargets, keyed.size());
        if (count != 0)
            OrderKeyedInto(keyed, keysUsable, count, inRange);
    }
    else
    {
        quibs.GetQuibsInRange(inRange, position, radius);
        count = std::min<size_t>(m_MaxTargets, inRange.size());
    }
    quibs.m_pCurrentFilter = own;

    tWeaponTaskViews children;
    tWeaponTaskList built;
    ListSubTasks(children, built);

    // Every firing of one child before any firing of the next.
    for (const CWeaponTask* child : children)
    {
        for (size_t i = 0; i < count; ++i)
            FireSubtaskAt(*child, inRange[i], position, direction);
    }
}

void CAreaOfEffectTask::Process(const SGameTime& time)
{
    // A lingering zone fires every step, the one that reaches Duration included.
    if (m_Duration > 0.0f)
    {
        m_ElapsedTime += time.fDeltaTime;
        FireAt(nullptr, GetXYConcat(), GetDirection());
        if (m_ElapsedTime >= m_Duration)
            Terminate();
        return;
    }
    m_LingerTime -= time.fDeltaTime;
    if (m_LingerTime <= 0.0f)
        Terminate();
}
