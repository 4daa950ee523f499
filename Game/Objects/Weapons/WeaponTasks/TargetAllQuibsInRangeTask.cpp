#include "Game/Objects/Weapons/WeaponTasks/TargetAllQuibsInRangeTask.h"

#include <algorithm>
#include <vector>

#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/ApplyDamageTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskList.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

tWeaponTaskPtr CTargetAllQuibsInRangeTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CTargetAllQuibsInRangeTask>(pool, *this);
}

float CTargetAllQuibsInRangeTask::GetRadius() const
{
    if (m_Range > 0.0f)
        return m_Range;
    const CWeapon* weapon = GetWeapon();
    const CBaseTower* tower = weapon != nullptr ? weapon->GetUserTower() : nullptr;
    return tower != nullptr ? tower->m_ModifierStack.CalculateTargetRange(weapon->m_TargetRange) : 0.0f;
}

void CTargetAllQuibsInRangeTask::FireAt(CQuib* /*target*/, CVec2 position, CVec2 direction)
{
    CQuibManager* quibs = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pQuibManager : nullptr;
    const float radius = GetRadius();
    if (quibs != nullptr && radius > 0.0f)
    {
        // The quibs in range that pass this task's filter; the manager's own filter is
        // back in force straight after.
        CQuibManager::CLentList lent(*quibs);
        std::vector<CQuib*>& inRange = lent.Get();
        const CQuibTargetingFilter* own = quibs->m_pCurrentFilter;
        quibs->m_pCurrentFilter = &m_TargetingFilter;
        quibs->GetQuibsInRange(inRange, position, radius);
        quibs->m_pCurrentFilter = own;

        // A set of children for each, in the manager's order.
        FireSubTasksAtEach(inRange, position, direction);
    }
    Terminate();
}

bool CTargetAllQuibsInRangeTask::DealHits(const tWeaponTaskViews& children, const std::vector<CQuib*>& quibs) const
{
    CDealtHits hits;
    if (!hits.Take(*this, {children.data(), children.size()}))
        return false;
    hits.DealAtEach(quibs);
    return true;
}

void CTargetAllQuibsInRangeTask::FireSubTasksAtEach(const std::vector<CQuib*>& quibs, CVec2 position, CVec2 direction)
{
    if (quibs.empty() || m_pGameSystemPointers == nullptr || m_pGameSystemPointers->m_pWeaponFactory == nullptr)
        return;
    tWeaponTaskViews children;
    tWeaponTaskList built;
    ListSubTasks(children, built);

    // Hits alone: the one set is dealt in place at every quib.
    if (std::all_of(children.begin(), children.end(), [](const CWeaponTask* child) { return child->CanFireInPlace(); }))
    {
        if (DealHits(children, quibs))
            return;
        for (CQuib* quib : quibs)
        {
            for (const CWeaponTask* child : children)
                child->FireInPlace(*this, quib, position, direction);
        }
        return;
    }

    // Otherwise each quib gets a set of its own: the first the set built above, the rest afresh.
    FireBuiltSubTasks(built, [&](CWeaponTask& child) { child.FireAt(quibs.front(), position, direction); });
    for (size_t i = 1; i < quibs.size(); ++i)
        FireSubTasks(quibs[i], position, direction);
}
