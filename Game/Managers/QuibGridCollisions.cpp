#include "Game/Managers/QuibGridCollisions.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#if defined(__SSE2__)
#include <immintrin.h>
#endif
#include <limits>

#include "Game/Objects/Geometry/CollisionFunctions.h"
#include "Game/Objects/StatusEffects/VisualStatusEffect.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"

namespace
{
// What a projectile's collision scan knows of it between hits: its place and radius (which a hit
// may change), its movement of the step and that movement's length.
struct STouchProbe
{
    CVec2 at;
    float radius;
    CVec2 motion;
    float moved;
    float middleReachLimit; // the test from the movement's middle is made within this reach (none at 0)
};

// Whether the projectile touches the circle of a slot. Most quibs of the cells looked at lie far
// beyond touching, where the exact tests are sure to refuse them: one comparison of squares, for
// sizes that are not negative and with a point of slack that keeps rounding on the side of testing,
// settles those. Then touching circles, or the quib's circle across the projectile's movement.
[[gnu::always_inline]] inline bool SlotTouches(const SQuibGridSlot& slot, const STouchProbe& probe)
{
    const float quibRadius = slot.radius;
    if (quibRadius >= 0.0f && probe.radius >= 0.0f)
    {
        const float reach = quibRadius + std::max(probe.radius, probe.moved) + 1.0f;
        const float dx = slot.position.x - probe.at.x;
        const float dy = slot.position.y - probe.at.y;
        if (dx * dx + dy * dy > reach * reach)
            return false;
    }
    return CCollisionFunctions::CircleToCircle(probe.at, probe.radius, slot.position, quibRadius) ||
           CCollisionFunctions::CircleToLine(probe.at, probe.motion, slot.position, quibRadius);
}

// The test from the middle of a projectile's movement (see TouchingLanes): its slack, and where
// the bound on its rounding holds: the farthest reach, the least movement (a shorter one gains
// little over the point's own comparison) and the farthest the point lies from 0 on either axis
// (beyond, the middle itself rounds by a large part of the slack: by 2 units from 2^25).
constexpr float kMiddleSlack = 1.0f;
constexpr float kMiddleReachLimit = 128.0f;
constexpr float kMiddleLeastMovement = 1.0f;
constexpr float kMiddleFarthestPlace = 65536.0f;

// Of up to four slots from the given one (count of them), as bits by lane: those SlotTouches
// accepts, empty slots included. Four at once where the processor has them, by the same float
// operations in the same order, so every slot is settled as SlotTouches settles it; the last
// slots of the list, which have no four after them, one by one.
[[gnu::always_inline]] inline uint32_t TouchingLanes(const SQuibGridSlot* slots, uint32_t count, bool fourReadable,
                                                     const STouchProbe& probe)
{
#if defined(__SSE2__)
    static_assert(offsetof(SQuibGridSlot, position) == 8 && offsetof(SQuibGridSlot, radius) == 16 &&
                      offsetof(SQuibGridSlot, hitAddon) == 20,
                  "a slot's position, radius and hit addon are four floats side by side");
    if (fourReadable)
    {
        __m128 x = _mm_loadu_ps(&slots[0].position.x);
        __m128 y = _mm_loadu_ps(&slots[1].position.x);
        __m128 quibRadius = _mm_loadu_ps(&slots[2].position.x);
        __m128 addon = _mm_loadu_ps(&slots[3].position.x);
        _MM_TRANSPOSE4_PS(x, y, quibRadius, addon);
        const __m128 zero = _mm_setzero_ps();
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 atX = _mm_set1_ps(probe.at.x);
        const __m128 atY = _mm_set1_ps(probe.at.y);
        const __m128 radius = _mm_set1_ps(probe.radius);
        // The comparison of squares.
        const __m128 dx = _mm_sub_ps(x, atX);
        const __m128 dy = _mm_sub_ps(y, atY);
        const __m128 squared = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
        const __m128 reach = _mm_add_ps(_mm_add_ps(quibRadius, _mm_set1_ps(std::max(probe.radius, probe.moved))), one);
        __m128 far = _mm_and_ps(_mm_cmpgt_ps(squared, _mm_mul_ps(reach, reach)), _mm_cmpge_ps(quibRadius, zero));
        if (!(probe.radius >= 0.0f))
            far = zero;
        // Most slots lie far beyond touching: those settle without the exact tests.
        const uint32_t lanesWanted = (1u << count) - 1u;
        if ((static_cast<uint32_t>(_mm_movemask_ps(far)) & lanesWanted) == lanesWanted)
            return 0;
        // Nearer than that, a slot may still lie beyond both the circle the projectile touches
        // about its point (the circles' own comparison, so no slack) and every circle its movement
        // crosses. The movement's test takes a quib only at a root t in [0, 1], and each point of
        // the segment lies within half the movement of its middle. Where the test from the middle
        // is made, the reach is at most 128, so the quib's radius, the movement and the slot's
        // distance from the point are under 128, and the movement is at least a unit: each term
        // of a, b, c and the discriminant is below about K = 2^14, each strays from the exact by a
        // few parts in 2^24 of K, and so does the root's a (t - t0)^2, so the segment's point at
        // the root lies within the quib's squared radius plus 40 K / 2^24 < 0.04 of it, 0.2 beyond
        // its circle at most. A point within 2^16 of 0 puts the middle's rounding under 0.01 and
        // the comparison's under parts in 2^21 of its 256 units: the point of slack keeps every
        // slot the test takes. Elsewhere (a point that is no number included) none is passed over.
        if (probe.radius >= 0.0f && probe.middleReachLimit > 0.0f)
        {
            const __m128 middleX = _mm_set1_ps(probe.at.x + 0.5f * probe.motion.x);
            const __m128 middleY = _mm_set1_ps(probe.at.y + 0.5f * probe.motion.y);
            const __m128 fromMiddleX = _mm_sub_ps(x, middleX);
            const __m128 fromMiddleY = _mm_sub_ps(y, middleY);
            const __m128 squaredFromMiddle =
                _mm_add_ps(_mm_mul_ps(fromMiddleX, fromMiddleX), _mm_mul_ps(fromMiddleY, fromMiddleY));
            const __m128 circleReach = _mm_add_ps(radius, quibRadius);
            const __m128 middleReach =
                _mm_add_ps(_mm_add_ps(quibRadius, _mm_set1_ps(0.5f * probe.moved)), _mm_set1_ps(kMiddleSlack));
            const __m128 beyondBoth = _mm_and_ps(_mm_cmpgt_ps(squared, _mm_mul_ps(circleReach, circleReach)),
                                                 _mm_cmpgt_ps(squaredFromMiddle, _mm_mul_ps(middleReach, middleReach)));
            const __m128 settled =
                _mm_and_ps(_mm_cmple_ps(reach, _mm_set1_ps(probe.middleReachLimit)), _mm_cmpge_ps(quibRadius, zero));
            far = _mm_or_ps(far, _mm_and_ps(beyondBoth, settled));
            if ((static_cast<uint32_t>(_mm_movemask_ps(far)) & lanesWanted) == lanesWanted)
                return 0;
        }
        // Touching circles.
        const __m128 both = _mm_add_ps(radius, quibRadius);
        const __m128 circles = _mm_cmpge_ps(_mm_mul_ps(both, both), squared);
        // The movement across the circle: the roots of SolveLineCircle, and CircleToLine's reading.
        const float a = probe.motion.Dot(probe.motion);
        const __m128 fx = _mm_sub_ps(atX, x);
        const __m128 fy = _mm_sub_ps(atY, y);
        const __m128 b = _mm_mul_ps(_mm_set1_ps(2.0f), _mm_add_ps(_mm_mul_ps(fx, _mm_set1_ps(probe.motion.x)),
                                                                  _mm_mul_ps(fy, _mm_set1_ps(probe.motion.y))));
        const __m128 c =
            _mm_sub_ps(_mm_add_ps(_mm_mul_ps(fx, fx), _mm_mul_ps(fy, fy)), _mm_mul_ps(quibRadius, quibRadius));
        const __m128 discriminant = _mm_sub_ps(_mm_mul_ps(b, b), _mm_mul_ps(_mm_set1_ps(4.0f * a), c));
        const __m128 meets = _mm_cmpnlt_ps(discriminant, zero);
        const __m128 root = _mm_sqrt_ps(discriminant);
        const __m128 twiceA = _mm_set1_ps(2.0f * a);
        const __m128 t1 = _mm_div_ps(_mm_sub_ps(root, b), twiceA);
        const __m128 t2 = _mm_div_ps(_mm_sub_ps(_mm_xor_ps(b, _mm_set1_ps(-0.0f)), root), twiceA);
        const __m128 entering = _mm_or_ps(_mm_cmpge_ps(t1, zero), _mm_cmplt_ps(_mm_mul_ps(t1, t2), zero));
        const __m128 leaving = _mm_or_ps(_mm_cmple_ps(t1, one), _mm_cmpge_ps(t2, zero));
        const __m128 line = _mm_and_ps(_mm_and_ps(meets, entering), _mm_and_ps(_mm_cmple_ps(t2, one), leaving));
        const __m128 touches = _mm_andnot_ps(far, _mm_or_ps(circles, line));
        return static_cast<uint32_t>(_mm_movemask_ps(touches)) & lanesWanted;
    }
#endif
    uint32_t lanes = 0;
    for (uint32_t lane = 0; lane < count; ++lane)
    {
        if (SlotTouches(slots[lane], probe))
            lanes |= 1u << lane;
    }
    return lanes;
}

#if defined(__SSE2__)
// The lanes of value the mask takes, the others' from otherwise.
[[gnu::always_inline]] inline __m128 LanesOr(__m128 mask, __m128 value, __m128 otherwise)
{
    return _mm_or_ps(_mm_and_ps(mask, value), _mm_andnot_ps(mask, otherwise));
}
#endif
} // namespace

CQuibGridCollisions::CQuibGridCollisions(const CQuibGridStore& store) : m_Search(store) {}

// Each step is the one of TouchingLanes' comparisons of squares (from the point, and from the
// movement's middle) on the block's nearest place and largest radius, and rounding keeps the
// order of the exact values, so a block found out of reach holds no slot that the comparisons
// would keep. A point that is not a number makes the distance one, which compares as in reach.
// Four blocks at once where the processor has them, by the same float operations (std::max(a, b)
// is the packed maximum of b and a, which answers a when either is no number).
[[gnu::always_inline]] inline uint32_t CQuibGridCollisions::TouchableBlocks(const SCollisionBlockGroup& group,
                                                                            const SBlockProbe& probe)
{
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 minX = _mm_load_ps(group.minX.data());
    const __m128 minY = _mm_load_ps(group.minY.data());
    const __m128 maxX = _mm_load_ps(group.maxX.data());
    const __m128 maxY = _mm_load_ps(group.maxY.data());
    const __m128 blockRadius = _mm_load_ps(group.radius.data());
    auto squaredFrom = [&](const CVec2& point) __attribute__((always_inline))
    {
        const __m128 pointX = _mm_set1_ps(point.x);
        const __m128 pointY = _mm_set1_ps(point.y);
        const __m128 dx = _mm_max_ps(zero, _mm_max_ps(_mm_sub_ps(pointX, maxX), _mm_sub_ps(minX, pointX)));
        const __m128 dy = _mm_max_ps(zero, _mm_max_ps(_mm_sub_ps(pointY, maxY), _mm_sub_ps(minY, pointY)));
        return _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
    };
    const __m128 squared = squaredFrom(probe.at);
    const __m128 reach = _mm_add_ps(_mm_add_ps(blockRadius, _mm_set1_ps(probe.widest)), one);
    __m128 far = _mm_cmpgt_ps(squared, _mm_mul_ps(reach, reach));
    constexpr uint32_t kAllBlocks = (1u << kBlocksInGroup) - 1u;
    if ((static_cast<uint32_t>(_mm_movemask_ps(far)) & kAllBlocks) != kAllBlocks)
    {
        const __m128 circleReach = _mm_add_ps(_mm_set1_ps(probe.radius), blockRadius);
        const __m128 middleReach =
            _mm_add_ps(_mm_add_ps(blockRadius, _mm_set1_ps(probe.halfMoved)), _mm_set1_ps(kMiddleSlack));
        const __m128 beyondBoth =
            _mm_and_ps(_mm_cmpgt_ps(squared, _mm_mul_ps(circleReach, circleReach)),
                       _mm_cmpgt_ps(squaredFrom(probe.middle), _mm_mul_ps(middleReach, middleReach)));
        far = _mm_or_ps(far, _mm_and_ps(beyondBoth, _mm_cmple_ps(reach, _mm_set1_ps(probe.reachLimit))));
    }
    return ~static_cast<uint32_t>(_mm_movemask_ps(far)) & kAllBlocks;
#else
    uint32_t blocks = 0;
    auto squaredFrom = [&](const CVec2& point, uint32_t lane)
    {
        const float dx = std::max(std::max(group.minX[lane] - point.x, point.x - group.maxX[lane]), 0.0f);
        const float dy = std::max(std::max(group.minY[lane] - point.y, point.y - group.maxY[lane]), 0.0f);
        return dx * dx + dy * dy;
    };
    for (uint32_t lane = 0; lane < kBlocksInGroup; ++lane)
    {
        const float squared = squaredFrom(probe.at, lane);
        const float reach = group.radius[lane] + probe.widest + 1.0f;
        const float circleReach = probe.radius + group.radius[lane];
        const float middleReach = group.radius[lane] + probe.halfMoved + kMiddleSlack;
        const bool beyondBoth = squared > circleReach * circleReach &&
                                squaredFrom(probe.middle, lane) > middleReach * middleReach &&
                                reach <= probe.reachLimit;
        if (!(squared > reach * reach) && !beyondBoth)
            blocks |= 1u << lane;
    }
    return blocks;
#endif
}

// Apart from the scan, whose calls would have it keep the probe's lanes on the stack: the groups a
// projectile passes over are most of what it looks at in a crowded cell. A group's box holds every
// box of its blocks and its radius is their largest, so each of TouchableBlocks' comparisons puts
// a block at least as far off as its group and within a reach no longer (rounding keeps the order
// of exact values): a group out of reach has no block in reach.
[[gnu::noinline]] uint32_t CQuibGridCollisions::NextTouchableGroup(const SCollisionBlockGroup* groups,
                                                                   const SCollisionBlockGroup* groupBoxes,
                                                                   uint32_t first, uint32_t last,
                                                                   const SBlockProbe& probe, uint32_t& touchable)
{
    for (uint32_t four = first / kBlocksInGroup; four <= last / kBlocksInGroup; ++four)
    {
        uint32_t near = TouchableBlocks(groupBoxes[four], probe);
        if (four == first / kBlocksInGroup)
            near &= ~0u << (first % kBlocksInGroup);
        for (; near != 0; near &= near - 1)
        {
            const uint32_t group = four * kBlocksInGroup + static_cast<uint32_t>(std::countr_zero(near));
            if (group > last)
                return last + 1;
            touchable = TouchableBlocks(groups[group], probe);
            if (touchable != 0)
                return group;
        }
    }
    return last + 1;
}

void CQuibGridCollisions::LayOutCollisionBlocks()
{
    const CQuibGridStore& store = Store();
    m_NearRadiusBitsLimit = store.NearRadiusBitsLimit();
    m_HalfRadiusBitsLimit = store.HalfRadiusBitsLimit();
    m_HalfCellWidth = store.GetHalfCellWidth();
    m_HalfCellHeight = store.GetHalfCellHeight();
    // The blocks wait for a projectile to need them.
    for (const int cell : Store().UsedCells())
        m_CellBlocksPending[static_cast<size_t>(cell)] = true;
    constexpr size_t kGroupSlots = kCollisionBlock * kBlocksInGroup;
    m_CollisionBlocks.resize((Store().Slots().size() + kGroupSlots - 1) / kGroupSlots);
    m_CollisionGroupBoxes.resize((m_CollisionBlocks.size() + kBlocksInGroup - 1) / kBlocksInGroup);
}

void CQuibGridCollisions::LayOutCollisionBlocks(const SSlotRange& range)
{
    // Every block the range shares a slot with, whole: a block may hold slots of the cells beside
    // it, which only widen its box. Their slots may have moved since the rebuild, but only the
    // slots of this cell, which have not, are passed over by the box.
    if (range.begin == range.end)
        return;
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const size_t count = Store().Slots().size();
    for (size_t block = range.begin / kCollisionBlock; block <= (range.end - 1) / kCollisionBlock; ++block)
    {
        float minX = kInfinity;
        float minY = kInfinity;
        float maxX = -kInfinity;
        float maxY = -kInfinity;
        float radius = 0.0f;
        const size_t end = std::min(count, (block + 1) * kCollisionBlock);
        size_t i = block * kCollisionBlock;
#if defined(__SSE2__)
        // Four slots at a time, each lane keeping its own box as the loop below would, then the
        // lanes joined. The places and radii taken are numbers, so their least and greatest do
        // not hang on the order met (but for the sign of a zero, which squares the same in every
        // use of the box), and a lane that met a place passed over holds an endless radius.
        if (i + 4 <= end)
        {
            const __m128 zero = _mm_setzero_ps();
            const __m128 endless = _mm_set1_ps(kInfinity);
            const __m128 endlessBelow = _mm_set1_ps(-kInfinity);
            __m128 laneMinX = endless;
            __m128 laneMinY = endless;
            __m128 laneMaxX = endlessBelow;
            __m128 laneMaxY = endlessBelow;
            __m128 laneRadius = zero;
            for (; i + 4 <= end; i += 4)
            {
                __m128 x = _mm_loadu_ps(&Store().Slots()[i].position.x);
                __m128 y = _mm_loadu_ps(&Store().Slots()[i + 1].position.x);
                __m128 slotRadius = _mm_loadu_ps(&Store().Slots()[i + 2].position.x);
                __m128 addon = _mm_loadu_ps(&Store().Slots()[i + 3].position.x);
                _MM_TRANSPOSE4_PS(x, y, slotRadius, addon);
                const __m128 taken =
                    _mm_and_ps(_mm_cmpge_ps(slotRadius, zero),
                               _mm_and_ps(_mm_cmpeq_ps(_mm_sub_ps(x, x), zero), _mm_cmpeq_ps(_mm_sub_ps(y, y), zero)));
                laneMinX = _mm_min_ps(LanesOr(taken, x, endless), laneMinX);
                laneMinY = _mm_min_ps(LanesOr(taken, y, endless), laneMinY);
                laneMaxX = _mm_max_ps(LanesOr(taken, x, endlessBelow), laneMaxX);
                laneMaxY = _mm_max_ps(LanesOr(taken, y, endlessBelow), laneMaxY);
                laneRadius = LanesOr(taken, _mm_max_ps(slotRadius, laneRadius), endless);
            }
            alignas(16) float lanes[5][4];
            _mm_store_ps(lanes[0], laneMinX);
            _mm_store_ps(lanes[1], laneMinY);
            _mm_store_ps(lanes[2], laneMaxX);
            _mm_store_ps(lanes[3], laneMaxY);
            _mm_store_ps(lanes[4], laneRadius);
            for (size_t lane = 0; lane < 4; ++lane)
            {
                minX = lanes[0][lane] < minX ? lanes[0][lane] : minX;
                minY = lanes[1][lane] < minY ? lanes[1][lane] : minY;
                maxX = maxX < lanes[2][lane] ? lanes[2][lane] : maxX;
                maxY = maxY < lanes[3][lane] ? lanes[3][lane] : maxY;
                radius = radius < lanes[4][lane] ? lanes[4][lane] : radius;
            }
        }
#endif
        for (; i < end; ++i)
        {
            const SQuibGridSlot& slot = Store().Slots()[i];
            // A negative size is never passed over, nor is a place that is not finite (whose
            // distance may be no number): x - x is 0 only for a finite x.
            const float x = slot.position.x;
            const float y = slot.position.y;
            if (!(slot.radius >= 0.0f) || !(x - x == 0.0f) || !(y - y == 0.0f))
            {
                radius = kInfinity;
                continue;
            }
            minX = x < minX ? x : minX;
            minY = y < minY ? y : minY;
            maxX = maxX < x ? x : maxX;
            maxY = maxY < y ? y : maxY;
            radius = radius < slot.radius ? slot.radius : radius;
        }
        SCollisionBlockGroup& group = m_CollisionBlocks[block / kBlocksInGroup];
        const size_t lane = block % kBlocksInGroup;
        group.minX[lane] = minX;
        group.minY[lane] = minY;
        group.maxX[lane] = maxX;
        group.maxY[lane] = maxY;
        group.radius[lane] = radius;
    }
    // The boxes of the groups these blocks are in, each over its four blocks as they are now (the
    // others as the cells beside laid them out), so that it holds every box in it. No bound is
    // ever no number, so the least and greatest are taken in any order.
    for (size_t group = range.begin / kCollisionBlock / kBlocksInGroup;
         group <= (range.end - 1) / kCollisionBlock / kBlocksInGroup; ++group)
    {
        const SCollisionBlockGroup& blocks = m_CollisionBlocks[group];
        SCollisionBlockGroup& boxes = m_CollisionGroupBoxes[group / kBlocksInGroup];
        const size_t lane = group % kBlocksInGroup;
        boxes.minX[lane] = *std::min_element(blocks.minX.begin(), blocks.minX.end());
        boxes.minY[lane] = *std::min_element(blocks.minY.begin(), blocks.minY.end());
        boxes.maxX[lane] = *std::max_element(blocks.maxX.begin(), blocks.maxX.end());
        boxes.maxY[lane] = *std::max_element(blocks.maxY.begin(), blocks.maxY.end());
        boxes.radius[lane] = *std::max_element(blocks.radius.begin(), blocks.radius.end());
    }
}

[[gnu::always_inline]] inline bool CQuibGridCollisions::IsFarFromTargets(const CVec2& point, float radius) const
{
#if defined(__SSE2__)
    // Within a cell's width and height of the point, each edge of MayHoldTargetAround's window
    // lies at most three cells from the point's own (the quotients' rounding and the push are far
    // below a cell), so a point with no target cell within kNearCells of its own has none in the
    // window. A radius is compared by its bits, which order the floats from zero up and put a
    // negative one or one that is not a number beyond the limit. A quotient off the grid or not a
    // number, which truncates to the processor's invalid whole number, is left to the window.
    const uint32_t radiusBits = std::bit_cast<uint32_t>(radius);
    if (!(radiusBits < m_NearRadiusBitsLimit))
        return false;
    // The point's half cells: each quotient by half a cell is twice the one by a cell, bit for bit,
    // so its whole part halved is the cell's. Within less than half a cell of the point, the
    // window's edges lie within two cells of the point's own on the side of the half it stands
    // in, and within one on the other: a nearer ring of cells settles it.
    const uint32_t halfColumn = static_cast<uint32_t>(_mm_cvtt_ss2si(_mm_set_ss(point.x / m_HalfCellWidth)));
    const uint32_t halfRow = static_cast<uint32_t>(_mm_cvtt_ss2si(_mm_set_ss(point.y / m_HalfCellHeight)));
    if (halfColumn >= static_cast<uint32_t>(2 * kGridColumns) || halfRow >= static_cast<uint32_t>(2 * kGridRows))
        return false;
    // Rows gained since the sum leave the point to the window, which sums them anew: this path
    // then calls nothing, and keeps no register across a call.
    if (m_bTargetRowsGained)
        return false;
    const tHalfRows& near = radiusBits < m_HalfRadiusBitsLimit ? m_NearTargetHalves : m_NearTargetCellHalves;
    return (near[halfColumn] >> halfRow & 1u) == 0;
#else
    (void)point;
    (void)radius;
    return false;
#endif
}

void CQuibGridCollisions::SumNearTargetRows() const
{
    m_bTargetRowsGained = false;
    std::array<uint32_t, kGridColumns> rows{};
    for (int column = 0; column < kGridColumns; ++column)
    {
        uint32_t near = Store().TargetRowsByColumn()[static_cast<size_t>(column)];
        for (int shift = 1; shift <= kNearCells; ++shift)
            near |= Store().TargetRowsByColumn()[static_cast<size_t>(column)] << shift |
                    Store().TargetRowsByColumn()[static_cast<size_t>(column)] >> shift;
        rows[static_cast<size_t>(column)] = near;
    }
    for (int column = 0; column < kGridColumns; ++column)
    {
        uint32_t near = 0;
        for (int other = std::max(0, column - kNearCells); other <= std::min(kGridColumns - 1, column + kNearCells);
             ++other)
            near |= rows[static_cast<size_t>(other)];
        m_NearTargetRows[static_cast<size_t>(column)] = near;
    }

    // By half cell: the first half of cell c reaches cells c - 2 to c + 1, the second c - 1 to
    // c + 2, in rows and in columns alike. A column's rows are spread to the even bits of its half
    // rows' word, its second halves' to the odd ones.
    auto spread = [](uint32_t bits)
    {
        bits &= 0xFFFFu;
        bits = (bits | bits << 8) & 0x00FF00FFu;
        bits = (bits | bits << 4) & 0x0F0F0F0Fu;
        bits = (bits | bits << 2) & 0x33333333u;
        return (bits | bits << 1) & 0x55555555u;
    };
    static_assert(2 * kGridRows <= 32, "a column's half rows are the bits of one word");
    std::array<uint32_t, kGridColumns> halfRows{};
    for (int column = 0; column < kGridColumns; ++column)
    {
        const uint32_t targets = Store().TargetRowsByColumn()[static_cast<size_t>(column)];
        const uint32_t firstHalves = targets << 2 | targets << 1 | targets | targets >> 1;
        const uint32_t secondHalves = targets << 1 | targets | targets >> 1 | targets >> 2;
        halfRows[static_cast<size_t>(column)] = spread(firstHalves) | spread(secondHalves) << 1;
    }
    for (int half = 0; half < 2 * kGridColumns; ++half)
    {
        const int column = half / 2;
        const int first = half % 2 == 0 ? column - 2 : column - 1;
        uint32_t near = 0;
        for (int other = std::max(0, first); other <= std::min(kGridColumns - 1, first + 3); ++other)
            near |= halfRows[static_cast<size_t>(other)];
        m_NearTargetHalves[static_cast<size_t>(half)] = near;
        m_NearTargetCellHalves[static_cast<size_t>(half)] = spread(m_NearTargetRows[static_cast<size_t>(column)]) * 3u;
    }
}

void CQuibGridCollisions::HandleCollision(CProjectile* projectile)
{
    if (projectile == nullptr)
        return;
    // The window around it. Only the cells that hold a target now and the large quibs hold
    // anything to hit: without them the projectile's movement is never looked at. Most
    // projectiles fly where no quib is, which the point's cell tells first, before a register is
    // saved for the rest, and before the projectile's own refusals, which come to the same.
    const CVec2 start = projectile->GetXYInline();
    if (IsFarFromTargets(start, projectile->m_Radius))
        return;
    // A finished projectile hits nothing, and nor does one that never collides.
    if (projectile->IsTerminated() || projectile->m_CollisionType == CProjectile::Collision_None)
        return;
    if (projectile->m_NumPersists == 0)
        return;
    HandleCollisionNearTargets(projectile, start);
}

void CQuibGridCollisions::HandleCollisionNearTargets(CProjectile* projectile, CVec2 start)
{
    // The rows near targets, for the projectiles after this one to be settled from their cells.
    if (m_bTargetRowsGained)
        SumNearTargetRows();
    // A cheaper window at least as wide as the scan's tells whether any target is near.
    if (!m_Search.MayHoldTargetAround(start, projectile->m_Radius))
        return;
    const SWindow window = m_Search.GetWindow(start, projectile->m_Radius);
    const uint32_t usedColumns = window.usedColumns;
    const SSlotRange& large = Store().SlotRanges()[kOverflowRange];
    bool holdsTarget = large.begin != large.end;
    for (uint32_t columns = usedColumns; columns != 0 && !holdsTarget; columns &= columns - 1)
        holdsTarget = m_Search.TargetRowsInWindow(std::countr_zero(columns), window) != 0;
    if (!holdsTarget)
        return;
    ScanForCollisions(projectile, start, window);
}

void CQuibGridCollisions::ScanForCollisions(CProjectile* projectile, CVec2 start, const SWindow& window)
{
    const uint32_t usedColumns = window.usedColumns;
    const SSlotRange& large = Store().SlotRanges()[kOverflowRange];

    // Its movement of the step.
    STouchProbe probe;
    probe.motion = CVec2(projectile->m_LastPosition.x - start.x, projectile->m_LastPosition.y - start.y);
    // A quib is touched within the projectile's radius of its position or of the segment it moved
    // along, so within radius plus movement: cells whose quibs all lie beyond hold no hit.
    probe.moved = std::sqrt(probe.motion.x * probe.motion.x + probe.motion.y * probe.motion.y);

    // Only a hit can change the projectile (its place, its size, whether it is spent), so the scan
    // reads them once and again after each hit. A radius below zero squares into a reach the
    // circles' test may still accept: no cell is passed over then.
    float widest = 0.0f;
    float reach = 0.0f;
    SBlockProbe blockProbe{};
    auto readProjectile = [&]
    {
        probe.at = projectile->GetXYInline();
        probe.radius = projectile->m_Radius;
        widest = std::max(probe.radius, probe.moved);
        reach = probe.radius >= 0.0f ? probe.radius + probe.moved : std::numeric_limits<float>::infinity();
        // The test from the movement's middle, where its bound holds (see TouchingLanes).
        const bool boundHolds = probe.moved >= kMiddleLeastMovement && std::fabs(probe.at.x) <= kMiddleFarthestPlace &&
                                std::fabs(probe.at.y) <= kMiddleFarthestPlace;
        probe.middleReachLimit = boundHolds ? kMiddleReachLimit : 0.0f;
        blockProbe =
            SBlockProbe{.at = probe.at,
                        .widest = widest,
                        .radius = probe.radius,
                        .middle = CVec2(probe.at.x + 0.5f * probe.motion.x, probe.at.y + 0.5f * probe.motion.y),
                        .halfMoved = 0.5f * probe.moved,
                        .reachLimit = probe.middleReachLimit};
    };
    readProjectile();

    // The cells' quibs in distance order, then the large quibs, while the projectile lasts. A hit
    // may take a quib out of the grid: its slot is then empty and passed over. Inlined at both
    // calls: most projectiles look at few slots, where the call would cost as much as the scan.
    const uint32_t slotCount = static_cast<uint32_t>(Store().Slots().size());
    auto collideWithRange = [&](const SSlotRange& range, const SQuibGridReach* area) __attribute__((always_inline))
    {
        // By block, where the slots have not moved since they were laid out: a block out of reach
        // is passed over whole. Then four slots at a time: the ones the projectile touches are
        // tested for a hit, in order. A hit may change the projectile or the slots after it (and
        // move the cell's quibs), so the scan then settles the slots after that one anew, from its
        // block; a test that does not hit changes nothing.
        bool blocked = area != nullptr && !area->moved;
        // The blocks of one group the projectile may touch, as bits, until it changes.
        uint32_t touchable = 0;
        uint32_t touchableGroup = std::numeric_limits<uint32_t>::max();
        uint32_t i = range.begin;
        while (i < range.end)
        {
            uint32_t block = i / kCollisionBlock;
            if (blocked && probe.radius >= 0.0f)
            {
                const uint32_t group = block / kBlocksInGroup;
                if (group != touchableGroup)
                {
                    touchable = TouchableBlocks(m_CollisionBlocks[group], blockProbe);
                    touchableGroup = group;
                }
                // Past the blocks out of reach, up to the next the projectile may touch.
                const uint32_t ahead = touchable >> (block % kBlocksInGroup);
                uint32_t passed = 0;
                if (ahead != 0)
                    passed = static_cast<uint32_t>(std::countr_zero(ahead));
                else
                {
                    const uint32_t lastGroup = (range.end - 1) / kCollisionBlock / kBlocksInGroup;
                    touchableGroup = NextTouchableGroup(m_CollisionBlocks.data(), m_CollisionGroupBoxes.data(),
                                                        group + 1, lastGroup, blockProbe, touchable);
                    if (touchableGroup > lastGroup)
                        break;
                    passed =
                        touchableGroup * kBlocksInGroup + static_cast<uint32_t>(std::countr_zero(touchable)) - block;
                }
                if (passed != 0)
                {
                    block += passed;
                    i = block * kCollisionBlock;
                    if (i >= range.end)
                        break;
                }
            }
            const uint32_t blockEnd = std::min(range.end, (block + 1) * kCollisionBlock);
            bool hit = false;
            while (i < blockEnd && !hit)
            {
                const uint32_t count = std::min<uint32_t>(4, blockEnd - i);
                uint32_t lanes = TouchingLanes(&Store().Slots()[i], count, i + 4 <= slotCount, probe);
                uint32_t next = i + count;
                while (lanes != 0)
                {
                    const uint32_t index = i + static_cast<uint32_t>(std::countr_zero(lanes));
                    lanes &= lanes - 1;
                    // The slot's copy settles the quibs out of play without reading them.
                    const SQuibGridSlot& slot = Store().Slots()[index];
                    if (!slot.targetable || !CollideWith(projectile, Store().SearchKeys()[index], *slot.quib))
                        continue;
                    // Once it collides no more, no later quib is touched.
                    if (projectile->IsTerminated() || projectile->m_NumPersists == 0 ||
                        projectile->m_CollisionType == CProjectile::Collision_None)
                        return false;
                    readProjectile();
                    blocked = blocked && !area->moved;
                    touchableGroup = std::numeric_limits<uint32_t>::max();
                    hit = true;
                    next = index + 1;
                    break;
                }
                i = next;
            }
        }
        return true;
    };
    // Only the rows of the cells that hold a target are looked at, in the same order. A hit may
    // bring a quib of a later cell into play: the column's rows past the cell are read again.
    for (uint32_t columns = usedColumns; columns != 0; columns &= columns - 1)
    {
        const int column = std::countr_zero(columns);
        uint32_t rows = m_Search.TargetRowsInWindow(column, window);
        while (rows != 0)
        {
            const int row = std::countr_zero(rows);
            if (m_Search.CellCanBeTouched(column, row, probe.at, reach))
            {
                const size_t cell = static_cast<size_t>(CQuibGridStore::Index(column, row));
                const SQuibGridReach& area = Store().GridReach()[cell];
                if (!area.moved && m_CellBlocksPending[cell])
                {
                    m_CellBlocksPending[cell] = false;
                    LayOutCollisionBlocks(Store().SlotRanges()[cell]);
                }
                if (!collideWithRange(Store().SlotRanges()[cell], &area))
                    return;
            }
            rows = m_Search.TargetRowsInWindow(column, window) & ~((2u << row) - 1u);
        }
    }
    // The large quibs move without marking a cell.
    if (large.begin != large.end)
        collideWithRange(large, nullptr);
}

bool CQuibGridCollisions::CollideWith(CProjectile* projectile, const SQuibSearchKeys& keys, CQuib& quib)
{
    // The refusals read the quib's keys (its slot told that it is a target): only the id for a
    // projectile that hits its target alone, the hit memory of one that hits once, and the hit
    // itself read the quib.
    if (projectile->m_CollisionType == CProjectile::Collision_None)
        return false;
    if (keys.underground)
        return false;
    if ((keys.statusEffects & QSE_Camo) != 0 && !projectile->CanHitCamo())
        return false;
    if (projectile->m_bCollidesOnlyWithTarget &&
        (projectile->m_pTarget == nullptr || projectile->m_pTarget->GetId() != quib.GetId()))
        return false;
    if ((projectile->m_IgnoreStatusEffect & keys.statusEffects) != 0)
        return false;
    const bool once = projectile->m_CollisionType == CProjectile::Collision_Once;
    if (once && quib.CheckHit(projectile))
        return false;
    projectile->OnCollision(&quib);
    if (once && !quib.IsBlimp())
        quib.RecordProjectileHit(projectile->m_ProjectileId);
    return true;
}
