#include "Game/Objects/Weapons/WeaponTasks/RayIntersectionTask.h"

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Math/Collision/HitTests.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Quibs/QuibHit.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/ApplyDamageTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskList.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

tWeaponTaskPtr CRayIntersectionTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CRayIntersectionTask>(pool, *this);
}

namespace
{
// The test of Intersects, inlined into the firing's loop over the quibs in range, where the
// segment's own terms are worked out once.
[[gnu::always_inline]] inline bool SegmentTouchesCircle(const CLineCircleSolver& segment, CVec2 centre, float radius)
{
    // The segment-circle roots over t in [0, 1].
    const std::optional<SLineCircleRoots> roots = segment.Solve(centre, radius);
    // A degenerate segment has no roots: it touches nothing, even a circle around its start.
    if (!roots || roots->a == 0.0f)
        return false;
    const float t1 = roots->t1;
    const float t2 = roots->t2;
    // Roots on both sides of the start put the start inside the circle.
    return t1 * t2 < 0.0f || (t1 >= 0.0f && t1 <= 1.0f) || (t2 >= 0.0f && t2 <= 1.0f);
}
} // namespace

bool CRayIntersectionTask::Intersects(CVec2 start, CVec2 end, CVec2 centre, float radius)
{
    return SegmentTouchesCircle(CLineCircleSolver(start, end - start), centre, radius);
}

void CRayIntersectionTask::FireAt(CQuib* /*target*/, CVec2 position, CVec2 direction)
{
    const CWeapon* weapon = GetWeapon();
    const CBaseTower* tower = weapon != nullptr ? weapon->GetUserTower() : nullptr;
    CGameSystemPointers* bag = m_pGameSystemPointers;
    if (tower == nullptr || bag == nullptr || bag->m_pQuibManager == nullptr || bag->m_pWeaponFactory == nullptr)
    {
        Terminate();
        return;
    }

    // The weapon's range, and the quibs in it by the manager's own filter.
    const float range = tower->m_ModifierStack.CalculateTargetRange(weapon->m_TargetRange);
    CQuibManager::CLentList lentInRange(*bag->m_pQuibManager);
    std::vector<CQuib*>& inRange = lentInRange.Get();
    bag->m_pQuibManager->GetQuibsInRange(inRange, position, range);

    // The quibs the segment touches, in the manager's order.
    const CVec2 end(position.x + range * direction.x, position.y + range * direction.y);
    CQuibManager::CLentList lentHits(*bag->m_pQuibManager);
    std::vector<CQuib*>& hits = lentHits.Get();
    // A segment of no length touches nothing.
    const CLineCircleSolver segment(position, end - position);
    for (CQuib* quib : segment.GetA() != 0.0f ? std::span<CQuib* const>(inRange) : std::span<CQuib* const>())
    {
        if (quib->IsUnderground())
            continue;
        if (SegmentTouchesCircle(segment, quib->GetXYInline(), GetQuibRadius(*quib)))
            hits.push_back(quib);
    }

    // Every quib for the first child, then every quib for the next.
    tWeaponTaskViews children;
    tWeaponTaskList built;
    ListSubTasks(children, built);
    CDealtHits dealt;
    if (dealt.Take(*this, {children.data(), children.size()}))
        dealt.DealEachAtAll(hits);
    else
    {
        for (const CWeaponTask* prototype : children)
        {
            for (CQuib* quib : hits)
                FireSubtaskAt(*prototype, quib, position, direction);
        }
    }
    Terminate();
}
