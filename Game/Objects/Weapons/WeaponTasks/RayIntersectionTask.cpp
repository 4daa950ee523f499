#include "Game/Objects/Weapons/WeaponTasks/RayIntersectionTask.h"

#include <optional>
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
// The test of Intersects, inlined into the firing's loop over the quibs in range.
[[gnu::always_inline]] inline bool SegmentTouchesCircle(CVec2 start, CVec2 end, CVec2 centre, float radius)
{
    // The segment-circle roots over t in [0, 1].
    const std::optional<SLineCircleRoots> roots = SolveLineCircle(start, end - start, centre, radius);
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
    return SegmentTouchesCircle(start, end, centre, radius);
}

float CRayIntersectionTask::GetQuibRadius(const CQuib& quib)
{
    // The bounds' y alone, as the compound sprite's GetMinY and GetMaxY work them out (a quib
    // overrides neither), read here in place: a late game's rays test thousands of quibs a step,
    // and the two calls were most of each test.
    const float y = quib.GetXYInline().y;
    const float scale = quib.GetScale().y;
    const float localMin = quib.GetLocalMinXY().y;
    const float localMax = quib.GetLocalMaxXY().y;
    const float maxY = y + scale * (scale > 0.0f ? localMax : localMin);
    const float minY = y + scale * (scale > 0.0f ? localMin : localMax);
    const float height = maxY - minY;
    return height - (QuibTypeOf(quib) >= QT_DIVU ? kBlimpRadiusInset : kQuibRadiusInset);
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
    for (CQuib* quib : inRange)
    {
        if (quib->IsUnderground())
            continue;
        if (SegmentTouchesCircle(position, end, quib->GetXYInline(), GetQuibRadius(*quib)))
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
