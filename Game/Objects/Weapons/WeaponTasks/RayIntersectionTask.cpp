#include "Game/Objects/Weapons/WeaponTasks/RayIntersectionTask.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include <xmmintrin.h>

#include "Framework/NewFramework/Math/Collision/HitTests.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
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

// The same test of four circles at once, one a lane, as a mask of the lanes touched. Each lane
// takes the solve's operations in the solve's order, so its answer is the one-circle test's bit
// for bit; where that test stops at a negative discriminant, the lane's square root and roots are
// not numbers, which no comparison passes.
// The segment's terms, each in every lane, set up once for all the circles a firing tests.
struct SSegmentLanes
{
    explicit SSegmentLanes(const CLineCircleSolver& segment)
        : startX(_mm_set1_ps(segment.GetStart().x)), startY(_mm_set1_ps(segment.GetStart().y)),
          offsetX(_mm_set1_ps(segment.GetOffset().x)), offsetY(_mm_set1_ps(segment.GetOffset().y)),
          fourA(_mm_set1_ps(segment.GetFourA())), twoA(_mm_set1_ps(segment.GetTwoA()))
    {
    }
    __m128 startX;
    __m128 startY;
    __m128 offsetX;
    __m128 offsetY;
    __m128 fourA;
    __m128 twoA;
};

[[gnu::always_inline]] inline int SegmentTouchesCircles(const SSegmentLanes& segment, __m128 x, __m128 y, __m128 radius)
{
    const __m128 fx = _mm_sub_ps(segment.startX, x);
    const __m128 fy = _mm_sub_ps(segment.startY, y);
    const __m128 offsetX = segment.offsetX;
    const __m128 offsetY = segment.offsetY;
    const __m128 b = _mm_mul_ps(_mm_set1_ps(2.0f), _mm_add_ps(_mm_mul_ps(fx, offsetX), _mm_mul_ps(fy, offsetY)));
    const __m128 c = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(fx, fx), _mm_mul_ps(fy, fy)), _mm_mul_ps(radius, radius));
    const __m128 discriminant = _mm_sub_ps(_mm_mul_ps(b, b), _mm_mul_ps(segment.fourA, c));
    const __m128 s = _mm_sqrt_ps(discriminant);
    const __m128 twoA = segment.twoA;
    const __m128 t1 = _mm_div_ps(_mm_sub_ps(s, b), twoA);
    const __m128 negatedB = _mm_xor_ps(b, _mm_set1_ps(-0.0f));
    const __m128 t2 = _mm_div_ps(_mm_sub_ps(negatedB, s), twoA);
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 across = _mm_cmplt_ps(_mm_mul_ps(t1, t2), zero);
    const __m128 firstOn = _mm_and_ps(_mm_cmpge_ps(t1, zero), _mm_cmple_ps(t1, one));
    const __m128 secondOn = _mm_and_ps(_mm_cmpge_ps(t2, zero), _mm_cmple_ps(t2, one));
    return _mm_movemask_ps(_mm_or_ps(across, _mm_or_ps(firstOn, secondOn)));
}
} // namespace

bool CRayIntersectionTask::Intersects(CVec2 start, CVec2 end, CVec2 centre, float radius)
{
    return SegmentTouchesCircle(CLineCircleSolver(start, end - start), centre, radius);
}

uint32_t CRayIntersectionTask::IntersectsFour(const CLineCircleSolver& segment, const SFourCircles& circles)
{
    if (segment.GetA() == 0.0f)
        return 0;
    return static_cast<uint32_t>(SegmentTouchesCircles(SSegmentLanes(segment), _mm_loadu_ps(circles.x.data()),
                                                       _mm_loadu_ps(circles.y.data()),
                                                       _mm_loadu_ps(circles.radius.data())));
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

    // The quibs the segment touches, in the manager's order. A late game's ray tests thousands of
    // quibs: the ones above ground are gathered four at a time and tested together, and the ones
    // touched are kept in the listing's own front, which the test has read past, each written and
    // counted when touched so that the many quibs that go either way take no branch.
    const CVec2 end(position.x + range * direction.x, position.y + range * direction.y);
    // A segment of no length touches nothing.
    const CLineCircleSolver segment(position, end - position);
    std::array<CQuib*, 4> batch{};
    SFourCircles circles;
    size_t batched = 0;
    size_t kept = 0;
    CQuib** const listed = inRange.data();
    // The four-circle test inlined, with its segment's terms set up once (the segment has length
    // here, as nothing is tested otherwise). Only the lanes gathered are written back: the listing
    // may have no room past its last quib. A full batch's four are written one after another.
    const SSegmentLanes lanesOfSegment(segment);
    auto keep = [&](size_t lane, uint32_t touched) __attribute__((always_inline))
    {
        listed[kept] = batch[lane];
        kept += static_cast<size_t>(touched >> lane) & 1u;
    };
    auto testBatch = [&](size_t lanes) __attribute__((always_inline))
    {
        const uint32_t touched = static_cast<uint32_t>(
            SegmentTouchesCircles(lanesOfSegment, _mm_loadu_ps(circles.x.data()), _mm_loadu_ps(circles.y.data()),
                                  _mm_loadu_ps(circles.radius.data())));
        if (lanes == batch.size())
        {
            keep(0, touched);
            keep(1, touched);
            keep(2, touched);
            keep(3, touched);
            return;
        }
        for (size_t lane = 0; lane < lanes; ++lane)
            keep(lane, touched);
    };
    const size_t count = segment.GetA() != 0.0f ? inRange.size() : 0;
    for (size_t i = 0; i < count; ++i)
    {
        CQuib* quib = listed[i];
        if (quib->IsUnderground())
            continue;
        batch[batched] = quib;
        circles.x[batched] = quib->GetXYInline().x;
        circles.y[batched] = quib->GetXYInline().y;
        circles.radius[batched] = GetQuibRadius(*quib);
        if (++batched == batch.size())
        {
            testBatch(batch.size());
            batched = 0;
        }
    }
    // The lanes past the last quib gathered hold no quib of this batch.
    if (batched != 0)
        testBatch(batched);
    inRange.resize(kept);
    const std::vector<CQuib*>& hits = inRange;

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
