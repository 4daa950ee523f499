#include "Game/Managers/QuibGrid.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif
#include <bit>
#include <iterator>
#include <limits>
#include <cmath>
#include <functional>
#include <numbers>
#include <type_traits>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Utilities/RoomyGrowth.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Managers/QuibGridOrder.h"
#include "Game/Objects/StatusEffects/VisualStatusEffect.h"
#include "Game/Objects/Weapons/QuibFilterFlags.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "Game/Objects/Geometry/CollisionFunctions.h"

namespace
{
// The grid index floor(value) + margin clamped to [0, last], for a margin of -1, 0 or 1; a value
// that is not a number, or a cell size of 0, falls into cell 0 or the last. Without std::floor,
// which is a library call on the target this builds for: past the tests below the value is at
// least -1, where truncation is the floor everywhere but in (-1, 0). Inlined into every search
// window and every quib's cell: the call would cost as much as the body.
[[gnu::always_inline]] inline int FlooredCellIndex(double value, int margin, int last)
{
    if (!(value >= static_cast<double>(-margin)))
        return 0;
    if (value >= static_cast<double>(last - margin + 1))
        return last;
    const int whole = value < 0.0 ? -1 : static_cast<int>(value);
    return whole + margin;
}

// The rebuild asks for a quib's lines this many places ahead, as the manager's passes do.
constexpr size_t kGridKeysAhead = 4;

// The lines of a quib some places ahead that the grid rebuild reads: its position, and the first
// line of its stepped data (from m_pInfo). Inlined where it is called, as PrefetchStepAhead is.
// The list is passed as its storage and count, which the rebuild holds: its own writes through the
// quibs would otherwise have the list's bounds read again for every quib.
[[gnu::always_inline]] inline void PrefetchGridKeys(const std::unique_ptr<CQuib>* quibs, size_t count, size_t index)
{
    if (index >= count)
        return;
    const CQuib* quib = quibs[index].get();
    __builtin_prefetch(&quib->GetXYInline());
    __builtin_prefetch(&quib->m_pInfo);
}

// CQuib::GetRBE, GetType, GetRadius and GetHitAddon, read here without a call.
uint32_t RbeOf(const SQuibInfo* info)
{
    return info != nullptr ? info->RBE : 0;
}
uint32_t TypeOf(const SQuibInfo* info)
{
    return info != nullptr ? info->type : 0;
}
float RadiusOf(const SQuibInfo* info)
{
    return info != nullptr ? info->radius : 0.0f;
}
float HitAddonOf(const SQuibInfo* info)
{
    return info != nullptr ? info->hitAddon : 0.0f;
}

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

// The step of the arc query brings an angle difference into [-pi, pi].
float WrapAngleDifference(float d)
{
    const float pi = std::numbers::pi_v<float>;
    if (d > pi)
        d = std::fmod(d + pi, 2.0f * pi) - pi;
    else if (d < -pi)
        d = std::fmod(d - pi, 2.0f * pi) + pi;
    return d;
}
} // namespace

bool QuibCompare_DistanceThenStrength(const CQuib& a, const CQuib& b)
{
    if (a.m_Distance > b.m_Distance)
        return true;
    if (a.m_Distance == b.m_Distance)
        return RbeOf(a.m_pInfo) > RbeOf(b.m_pInfo);
    return false;
}

bool QuibCompare_StrengthThenDistance(const CQuib& a, const CQuib& b)
{
    if (RbeOf(a.m_pInfo) != RbeOf(b.m_pInfo))
        return RbeOf(a.m_pInfo) > RbeOf(b.m_pInfo);
    return a.m_Distance > b.m_Distance;
}

namespace
{
// The two orders above on the grid's keys of the quibs, which hold the same values.
bool KeysCompare_DistanceThenStrength(const SQuibSearchKeys& a, const SQuibSearchKeys& b)
{
    if (a.distance > b.distance)
        return true;
    if (a.distance == b.distance)
        return a.rbe > b.rbe;
    return false;
}

bool KeysCompare_StrengthThenDistance(const SQuibSearchKeys& a, const SQuibSearchKeys& b)
{
    if (a.rbe != b.rbe)
        return a.rbe > b.rbe;
    return a.distance > b.distance;
}
} // namespace

namespace
{
// A quib with its strength-order keys beside it.
struct SKeyedQuib
{
    uint32_t rbe;
    float distance;
    CQuib* quib;
};

// QuibCompare_StrengthThenDistance on the keys.
bool KeyedStrengthThenDistance(const SKeyedQuib& a, const SKeyedQuib& b)
{
    if (a.rbe != b.rbe)
        return a.rbe > b.rbe;
    return a.distance > b.distance;
}
} // namespace

uint64_t PackStrengthThenDistance(uint32_t rbe, float distance)
{
    // The distance's bits turned so that they compare as the distances do (zeros of either sign
    // alike), beneath the strength.
    // Without branches: thousands of slots a step are keyed, positive and negative in no order.
    // A zero of either sign is 0: the bits of -0 are the sign bit alone, those of no other value.
    const uint32_t raw = std::bit_cast<uint32_t>(distance);
    const uint32_t bits = raw == 0x80000000u ? 0u : raw;
    const uint32_t ordered = bits ^ (static_cast<uint32_t>(static_cast<int32_t>(bits) >> 31) | 0x80000000u);
    return (uint64_t{rbe} << 32) | ordered;
}

namespace
{
// Whether a packed key stands for a distance that is not a number: every number's bits, the
// infinities' included, turn into those from -infinity's (0x007FFFFF) to +infinity's (0xFF800000),
// and the bits of a distance that is not a number into those outside.
bool IsKeyOfNotANumber(uint64_t key)
{
    const uint32_t ordered = static_cast<uint32_t>(key);
    return ordered > 0xFF800000u || ordered < 0x007FFFFFu;
}

// The order of the packed keys: a greater key first.
struct SPackedFirst
{
    bool operator()(const SStrengthKeyedQuib& a, const SStrengthKeyedQuib& b) const { return a.key > b.key; }
};

// The quibs' packed keys, in the list's order; false when a distance is not a number (equal to
// every other, which no single number can be), and then the keys are not all there.
bool PackStrengthKeys(const std::vector<CQuib*>& quibs, std::vector<SStrengthKeyedQuib>& packed)
{
    // Room for as many as the caller's list can hold, so the keys grow only when that list does.
    packed.reserve(quibs.capacity());
    packed.resize(quibs.size());
    for (size_t i = 0; i < quibs.size(); ++i)
    {
        CQuib* quib = quibs[i];
        if (std::isnan(quib->m_Distance))
            return false;
        packed[i] = {PackStrengthThenDistance(RbeOf(quib->m_pInfo), quib->m_Distance), quib};
    }
    return true;
}

void CopyPackedQuibs(const std::vector<SStrengthKeyedQuib>& packed, std::vector<CQuib*>& quibs)
{
    for (size_t i = 0; i < packed.size(); ++i)
        quibs[i] = packed[i].quib;
}
} // namespace

void SortByStrengthThenDistance(std::vector<CQuib*>& quibs)
{
    // The sort's steps depend only on what each comparison answers, so sorting the keys, compared
    // exactly as QuibCompare_StrengthThenDistance compares the quibs, leaves the quibs in the
    // order sorting them would, ties alike. Without a distance that is not a number (equal to
    // every other, which no single number can be) the packed keys answer every comparison as
    // the pair does, in one compare.
    static std::vector<SStrengthKeyedQuib> packed;
    if (PackStrengthKeys(quibs, packed))
    {
        SortKeyedByStrengthThenDistance(packed);
        CopyPackedQuibs(packed, quibs);
        return;
    }
    static std::vector<SKeyedQuib> keyed;
    keyed.clear();
    keyed.reserve(quibs.capacity());
    for (CQuib* quib : quibs)
        keyed.push_back({RbeOf(quib->m_pInfo), quib->m_Distance, quib});
    // Through a function object, so the sort's comparisons are inlined: they answer as the
    // function does, so the sort runs the same steps.
    std::sort(keyed.begin(), keyed.end(),
              [](const SKeyedQuib& a, const SKeyedQuib& b) { return KeyedStrengthThenDistance(a, b); });
    for (size_t i = 0; i < keyed.size(); ++i)
        quibs[i] = keyed[i].quib;
}

namespace
{
// The steps std::sort takes (libstdc++'s introsort: a median of three moved to the front, an
// unguarded partition, a heap sort past the depth limit, then one insertion sort), with the sort
// of every part that lies wholly at or past the place count left out. A part past the place
// count never sends a quib before it, and what the sort does inside it does not reach the parts
// before, so the first count places come out as the whole sort leaves them, equal keys included.
constexpr std::ptrdiff_t kInsertionSortSize = 16;

// Whether no item of [first, last) goes before another: a crowd's quibs, which share one key.
template <class tItem, class tLess> bool AllEquivalent(const tItem* first, const tItem* last, tLess less)
{
    // The median's three first, which settle most mixed parts at once.
    const tItem* const middle = first + (last - first) / 2;
    auto equivalent = [&](const tItem& item) { return !less(item, *first) && !less(*first, item); };
    if (!equivalent(first[1]) || !equivalent(*middle) || !equivalent(last[-1]))
        return false;
    // clang-format off
    _Pragma("GCC unroll 4")
    for (const tItem* item = first + 1; item < last; ++item)
    // clang-format on
    {
        if (!equivalent(*item))
            return false;
    }
    return true;
}

// The partition of IntroSortLoopBefore over a part none of whose items goes before another, taken
// without comparing: every comparison is false, so the median of three is the middle item, and
// each of the partition's scans stops at its first step. The partition then swaps first + k with
// last - k for as long as first + k < last - k, which reverses [first + 1, last), and its left
// part is the first half, rounded up. Its parts are such parts again.
template <class tItem> tItem* PartitionCrowd(tItem* first, tItem* last)
{
    std::iter_swap(first, first + (last - first) / 2);
    // std::reverse's swaps, unrolled.
    // clang-format off
    _Pragma("GCC unroll 4")
    for (tItem *low = first + 1, *high = last - 1; low < high; ++low, --high)
        std::iter_swap(low, high);
    // clang-format on
    return first + (last - first + 1) / 2;
}

// The median of three moved to the front, then the unguarded partition around it; the start of
// the part after the pivot's. The pivot never moves while its part is partitioned (the left scan
// starts past it and the right one stops on it), so it is compared as a copy that the scans keep
// in a register.
template <class tItem, class tLess> tItem* PartitionAroundMedian(tItem* first, tItem* last, tLess less)
{
    tItem* const a = first + 1;
    tItem* const b = first + (last - first) / 2;
    tItem* const c = last - 1;
    if (less(*a, *b))
    {
        if (less(*b, *c))
            std::iter_swap(first, b);
        else if (less(*a, *c))
            std::iter_swap(first, c);
        else
            std::iter_swap(first, a);
    }
    else if (less(*a, *c))
        std::iter_swap(first, a);
    else if (less(*b, *c))
        std::iter_swap(first, c);
    else
        std::iter_swap(first, b);
    // The scans step before they test, as the unguarded partition's do after each swap.
    const tItem pivot = *first;
    tItem* left = first;
    tItem* right = last;
    for (;;)
    {
        do
            ++left;
        while (less(*left, pivot));
        do
            --right;
        while (less(pivot, *right));
        if (!(left < right))
            break;
        std::iter_swap(left, right);
    }
    return left;
}

// The smallest place a part that was left out starts at (last when none was): the part before it is
// sorted but for the final insertion sort. A crowd's part, whose items all share a key, takes the
// same steps without comparing them, and so do its parts.
template <class tItem, class tLess>
tItem* IntroSortLoopBefore(tItem* first, tItem* last, tItem* limit, int depth, tLess less, tItem* finished,
                           bool crowd = false)
{
    while (last - first > kInsertionSortSize)
    {
        if (depth == 0)
        {
            std::make_heap(first, last, less);
            std::sort_heap(first, last, less);
            return finished;
        }
        crowd = crowd || AllEquivalent(first, last, less);
        --depth;
        tItem* const left = crowd ? PartitionCrowd(first, last) : PartitionAroundMedian(first, last, less);
        if (left < limit)
            finished = IntroSortLoopBefore(left, last, limit, depth, less, finished, crowd);
        else
            finished = std::min(finished, left);
        last = left;
    }
    return finished;
}

// Sorts the list's first count places as std::sort with the comparison would; the places after
// are left in no given order.
template <class tItem, class tLess> void SortFirstPlaces(std::vector<tItem>& items, size_t count, tLess less)
{
    if (items.empty() || count == 0)
        return;
    tItem* const first = items.data();
    tItem* const last = first + items.size();
    tItem* const finished = IntroSortLoopBefore(first, last, first + std::min(count, items.size()),
                                                static_cast<int>(std::bit_width(items.size()) - 1) * 2, less, last);
    // The final insertion sort, over the parts sorted: a quib past them is never before one of them.
    for (tItem* i = first + 1; i < finished; ++i)
    {
        const tItem item = *i;
        tItem* j = i;
        for (; j != first && less(item, *(j - 1)); --j)
            *j = *(j - 1);
        *j = item;
    }
}
} // namespace

void SelectStrongestThenFurthest(std::vector<CQuib*>& quibs, size_t count)
{
    if (count == 0)
        return;
    if (count >= quibs.size())
    {
        SortByStrengthThenDistance(quibs);
        return;
    }
    // The keys of SortByStrengthThenDistance, sorted by its comparisons as far as the first count
    // places need. A distance that is not a number equals every other, so a quib past a part may
    // still belong before it: the whole sort decides then.
    static std::vector<SStrengthKeyedQuib> packed;
    if (!PackStrengthKeys(quibs, packed))
    {
        SortByStrengthThenDistance(quibs);
        return;
    }
    SelectKeyedStrongestThenFurthest(packed, count);
    CopyPackedQuibs(packed, quibs);
}

void SortKeyedByStrengthThenDistance(std::vector<SStrengthKeyedQuib>& keyed)
{
    std::sort(keyed.begin(), keyed.end(), SPackedFirst());
}

void SelectKeyedStrongestThenFurthest(std::vector<SStrengthKeyedQuib>& keyed, size_t count)
{
    if (count >= keyed.size())
        SortKeyedByStrengthThenDistance(keyed);
    else
        SortFirstPlaces(keyed, count, SPackedFirst());
}

void OrderKeyedInto(std::vector<SStrengthKeyedQuib>& keyed, bool keysUsable, size_t count, std::vector<CQuib*>& quibs)
{
    if (keysUsable)
    {
        // The keys decide; only the places asked for are handed out.
        SelectKeyedStrongestThenFurthest(keyed, count);
        const size_t places = std::min(count, keyed.size());
        quibs.resize(places);
        for (size_t i = 0; i < places; ++i)
            quibs[i] = keyed[i].quib;
        return;
    }
    // A distance that is not a number: the quibs themselves decide, as for any list.
    quibs.resize(keyed.size());
    for (size_t i = 0; i < keyed.size(); ++i)
        quibs[i] = keyed[i].quib;
    SelectStrongestThenFurthest(quibs, count);
}

using QuibGridOrder::InsertionSortFrom;
using QuibGridOrder::InsertionSortWithin;
using QuibGridOrder::IsBeforeByDistance;
using QuibGridOrder::IsBeforeByStrength;
using QuibGridOrder::MergeSortedRuns;
using QuibGridOrder::SBeforeByDistance;
using QuibGridOrder::SBeforeByStrength;

CQuibGrid::CQuibGrid(const tQuibs& quibs, const CQuibTargetingFilter* const& currentFilter)
    : m_rQuibs(quibs), m_rpCurrentFilter(currentFilter)
{
}

void CQuibGrid::HoldReachEverywhere()
{
    for (const int cell : m_UsedCells)
        m_GridReach[static_cast<size_t>(cell)].HoldEverywhere();
}

void CQuibGrid::RebuildGrid()
{
    // Cells from the screen size in points.
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    SetCellSize(static_cast<float>(globals->screenWidth.load() / kGridColumns),
                static_cast<float>(globals->screenHeight.load() / kGridRows));

    // The last rebuild's slots, which each quib that held one still links to: its place there is
    // found from the link alone, should the room below move them.
    const uintptr_t lastSlots = reinterpret_cast<uintptr_t>(m_Slots.data());
    const size_t lastSlotCount = m_Slots.size();

    // Empty the cells filled last time; every other cell is empty already.
    for (const int cell : m_UsedCells)
    {
        m_GridReach[cell].Clear();
        m_SlotRanges[static_cast<size_t>(cell)] = SSlotRange();
        m_CellUsed[static_cast<size_t>(cell)] = false;
        m_CellListings[static_cast<size_t>(cell)] = SCellListing();
        m_RangeStayers[static_cast<size_t>(cell)] = 0;
    }
    m_SlotRanges[kOverflowRange] = SSlotRange();
    m_RangeStayers[kOverflowRange] = 0;
    m_UsedCells.clear();
    m_TargetRowsByColumn.fill(0);
    m_UsedColumns = 0;
    MakeGridRoom();

    // Each quib's cell (the overflow lists when too large for one) and its sort keys, read once.
    m_bDistanceOrderStale = false;
    CollectCellEntries(lastSlots, lastSlotCount);

    // Every list is in the distance order. Where that order is total, a range's list is its
    // quibs sorted by it, whatever the order they came in: each range is sorted alone. Otherwise
    // every list takes its quibs in one pass over the whole side's order, so a cell's list keeps
    // that order. A cell's strength list is its distance list split by RBE, each part in its
    // order: that is the strength order whenever it is total, and the split of the distance order
    // by RBE is too. Only a distance that is not a number among more strengths than the split
    // takes leaves the strength order to the whole sort.
    if (!m_bDistanceOrderStale)
    {
        FillSlots();
        SortCellEntries();
        FillCellSlots();
        m_bStrengthBySort = false;
        m_bGridOrderKept = false;
        m_bDistanceRunsPending = false;
    }
    else
    {
        CollectGridEntries(lastSlotCount);
        SortByDistance();
        m_bStrengthBySort = SortByStrength();
        FillSlots();
        FillSlotsInOrder();
        m_bGridOrderKept = true;
        m_bDistanceRunsPending = true;
    }
    // The strength lists (and here the runs of equal distance) are laid out when a search first
    // needs them: from this rebuild's orders and places, which stay as they are until the next.
    m_bStrengthSlotsPending = true;
    MarkCellsWithTargets();
    LayOutCollisionBlocks();
    NoteNearRadiusLimit();
}

void CQuibGrid::FillSlotsInOrder()
{
    auto rangeOf = [](const SGridEntry& entry)
    { return entry.cell == kOverflowCell ? kOverflowRange : static_cast<size_t>(entry.cell); };
    m_SlotOfRank.resize(m_GridOrder.size());
    m_CellOrder.resize(m_Slots.size());
    for (uint32_t rank = 0; rank < m_GridOrder.size(); ++rank)
    {
        const SGridEntry& entry = m_GridOrder[rank];
        const size_t rangeIndex = rangeOf(entry);
        SSlotRange& range = m_SlotRanges[rangeIndex];
        const uint32_t place = range.end++;
        const bool targetable = entry.quib->IsTargetable();
        if (entry.cell != kOverflowCell)
        {
            m_GridReach[static_cast<size_t>(entry.cell)].targets += targetable ? 1u : 0u;
            SCellKeys& keys = m_CellKeys[static_cast<size_t>(entry.cell)];
            if (place == range.begin)
            {
                keys.firstDistance = entry.distance;
                keys.mostRbe = entry.rbe;
            }
            keys.mostRbe = std::max(keys.mostRbe, entry.rbe);
            keys.lastDistance = entry.distance;
        }
        SQuibGridSlot& slot = m_Slots[place];
        const SQuibInfo* info = entry.quib->m_pInfo;
        slot.quib = entry.quib;
        slot.position = entry.position;
        slot.radius = RadiusOf(info);
        slot.hitAddon = HitAddonOf(info);
        slot.targetable = targetable;
        m_SearchKeys[place] = entry.quib->GetSearchKeys(TypeOf(info), entry.rbe);
        m_CellOrder[place] = {entry.distance, entry.rbe, entry.order, static_cast<uint16_t>(rangeIndex), false, 0};
        entry.quib->m_GridRank = rank;
        entry.quib->m_pGridSlot = &slot;
        entry.quib->m_pSearchKeys = &m_SearchKeys[place];
        m_SlotOfRank[rank] = place;
    }
    for (const int cell : m_UsedCells)
        MeasureCellReach(cell);
}

void CQuibGrid::MakeGridRoom()
{
    // A match's quib count creeps up wave by wave: the grid's lists (none of which holds more
    // entries than there are quibs) take the quib list's own room, which grows fourfold, so they
    // grow only when it did rather than at each new high of the count.
    MakeRoomFourfoldForEach(std::max(m_rQuibs.capacity(), m_GridOrder.size()), m_Slots, m_SearchKeys,
                            m_SlotStrengthKeys, m_StrengthSlots, m_SlotOfRank, m_SlotOfOrder, m_GridOrder,
                            m_StrengthOrder, m_GridScratch, m_RadixKeys, m_RadixSpare, m_NewGridEntries, m_RankReturned,
                            m_DistanceRunLast, m_ReturnedRanks, m_LastSlotEntries, m_NewCellEntries, m_CellOrder,
                            m_ReachOrder, m_MergeScratch);
    MakeRoomFourfold(m_UsedCells, m_CellUsed.size());
}

void CQuibGrid::MarkCellsWithTargets()
{
    m_bTargetRowsGained = true;
    // The counts were taken with the slots; from here on the quibs keep the bits with them.
    for (const int cell : m_UsedCells)
    {
        SQuibGridReach& reach = m_GridReach[static_cast<size_t>(cell)];
        reach.targetRows = &m_TargetRowsByColumn[static_cast<size_t>(cell / kGridRows)];
        reach.rowBit = 1u << (cell % kGridRows);
        reach.targetRowsGained = &m_bTargetRowsGained;
        if (reach.targets != 0)
            *reach.targetRows |= reach.rowBit;
    }
}

void CQuibGrid::FillStrengthSlots() const
{
    m_bStrengthSlotsPending = false;
    if (!m_bStrengthBySort)
    {
        for (const int cell : m_UsedCells)
            SplitByStrength(m_SlotRanges[static_cast<size_t>(cell)]);
        SplitByStrength(m_SlotRanges[kOverflowRange]);
        return;
    }
    auto rangeOf = [](const SGridEntry& entry)
    { return entry.cell == kOverflowCell ? kOverflowRange : static_cast<size_t>(entry.cell); };
    m_SlotOfOrder.resize(m_GridOrder.size());
    for (size_t rank = 0; rank < m_GridOrder.size(); ++rank)
        m_SlotOfOrder[m_GridOrder[rank].order] = m_SlotOfRank[rank];
    for (const SGridEntry& entry : m_StrengthOrder)
        m_StrengthSlots[m_StrengthCursor[rangeOf(entry)]++] = m_SlotOfOrder[entry.order];
}

namespace
{
// The most strengths a range's split counts; a cell holds few.
constexpr size_t kMostSplitStrengths = 16;
using tSplitStrengths = std::array<uint32_t, kMostSplitStrengths>;

// The index of a strength among the first count, or count when it is not there; the one at hint
// is tried first, as quibs of one strength mostly come in runs.
size_t IndexOfStrength(const tSplitStrengths& strengths, size_t count, size_t hint, uint32_t rbe)
{
    if (hint < count && strengths[hint] == rbe)
        return hint;
    size_t index = 0;
    while (index < count && strengths[index] != rbe)
        ++index;
    return index;
}
} // namespace

void CQuibGrid::SplitByStrength(const SSlotRange& range) const
{
    // The range's strengths, the greatest first, and where each one's slots go.
    tSplitStrengths strengths;
    tSplitStrengths places;
    size_t count = 0;
    size_t last = 0;
    for (uint32_t slot = range.begin; slot < range.end; ++slot)
    {
        const uint32_t rbe = m_SearchKeys[slot].rbe;
        const size_t at = IndexOfStrength(strengths, count, last, rbe);
        last = at;
        if (at < count)
        {
            ++places[at];
            continue;
        }
        if (count == kMostSplitStrengths)
        {
            // Too many to count: a stable insertion sort by RBE does the same.
            for (uint32_t i = range.begin; i < range.end; ++i)
            {
                uint32_t j = i;
                for (; j > range.begin && m_SearchKeys[m_StrengthSlots[j - 1]].rbe < m_SearchKeys[i].rbe; --j)
                    m_StrengthSlots[j] = m_StrengthSlots[j - 1];
                m_StrengthSlots[j] = i;
            }
            return;
        }
        strengths[count] = rbe;
        places[count] = 1;
        ++count;
    }
    // Quibs of one strength are in strength order already.
    if (count <= 1)
    {
        for (uint32_t slot = range.begin; slot < range.end; ++slot)
            m_StrengthSlots[slot] = slot;
        return;
    }
    for (size_t i = 1; i < count; ++i)
    {
        const uint32_t rbe = strengths[i];
        const uint32_t held = places[i];
        size_t j = i;
        for (; j > 0 && strengths[j - 1] < rbe; --j)
        {
            strengths[j] = strengths[j - 1];
            places[j] = places[j - 1];
        }
        strengths[j] = rbe;
        places[j] = held;
    }
    uint32_t next = range.begin;
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t held = places[i];
        places[i] = next;
        next += held;
    }
    last = 0;
    for (uint32_t slot = range.begin; slot < range.end; ++slot)
    {
        last = IndexOfStrength(strengths, count, last, m_SearchKeys[slot].rbe);
        m_StrengthSlots[places[last]++] = slot;
    }
}

void CQuibGrid::CollectCellEntries(uintptr_t lastSlots, size_t lastSlotCount)
{
    // The cells' reach is measured once their slots are filled. A quib that held a slot at the
    // last rebuild mostly stays in that cell, which its reach link still names and which is the
    // guess of its new one; its entry waits at the last slot's place, so that the entries can be
    // taken in the last slots' order, nearly the order they sort into. Where the entries come from
    // only changes how much the sorts move: each range is sorted whole by an order that is total.
    m_LastSlotEntries.resize(lastSlotCount);
    if (++m_EntryStamp == 0)
    {
        for (SCellEntry& entry : m_LastSlotEntries)
            entry.stamp = 0;
        m_EntryStamp = 1;
    }
    const uint8_t stamp = m_EntryStamp;
    m_NewCellEntries.clear();
    // The lists' storage, held apart: the loop's writes through the quibs could otherwise be their
    // own pointers, read again for every quib.
    SCellEntry* const lastEntries = m_LastSlotEntries.data();
    const std::unique_ptr<CQuib>* const quibs = m_rQuibs.data();
    const size_t count = m_rQuibs.size();
    const SCellEntry* const lastOrder = m_CellOrder.data();
    const float largest = std::min(m_CellWidth, m_CellHeight);
    int lastCell = kOverflowCell;
    for (size_t i = 0; i < count; ++i)
    {
        PrefetchGridKeys(quibs, count, i + kGridKeysAhead);
        CQuib* quib = quibs[i].get();
        const SQuibInfo* info = quib->m_pInfo;
        const float distance = quib->m_Distance;
        // RbeOf and RadiusOf under one test of the definition.
        uint32_t rbe = 0;
        float radius = 0.0f;
        if (info != nullptr)
        {
            rbe = info->RBE;
            radius = info->radius;
        }
        if (std::isnan(distance))
            m_bDistanceOrderStale = true;
        // A slot of the last rebuild that no quib before claimed: a link another quib holds too, or
        // one into another side's slots (or none, which lies past every slot), makes a quib new
        // rather than lose an entry.
        const size_t lastSlot = (reinterpret_cast<uintptr_t>(quib->m_pGridSlot) - lastSlots) / sizeof(SQuibGridSlot);
        const bool returns = lastSlot < lastSlotCount && lastEntries[lastSlot].stamp != stamp;
        // The range of that slot, as the last rebuild's entry there names it: the cell its reach
        // link names, or the large quibs' range. (The last entries are as many as the last slots.)
        const uint16_t lastRange = returns ? lastOrder[lastSlot].range : kNoRange;
        uint16_t range = kOverflowRange;
        if (radius > largest)
        {
            quib->m_pGridReach = nullptr;
        }
        else
        {
            // A quib new to the grid is guessed to stand in the cell of the quib before it: the
            // children of a pop join the list together, at their parent's place.
            const int cell = CellIndexNear(quib->GetXYInline(), lastRange < kOverflowRange ? lastRange : lastCell);
            lastCell = cell;
            MarkCellUsed(cell);
            quib->m_pGridReach = &m_GridReach[static_cast<size_t>(cell)];
            range = static_cast<uint16_t>(cell);
        }
        ++m_SlotRanges[range].end;
        const bool stays = range == lastRange;
        m_RangeStayers[range] += stays ? 1u : 0u;
        const SCellEntry entry{distance, rbe, static_cast<uint32_t>(i), range, stays, stamp};
        if (returns)
            lastEntries[lastSlot] = entry;
        else
            m_NewCellEntries.push_back(entry);
    }
}

void CQuibGrid::SortCellEntries()
{
    // Each range's stayers from its start, in their last order, and the quibs that came in after
    // them: most come in at the back of the list they join, where the sort leaves them.
    for (const int cell : m_UsedCells)
    {
        SSlotRange& range = m_SlotRanges[static_cast<size_t>(cell)];
        m_StayCursor[static_cast<size_t>(cell)] = range.begin;
        range.end = range.begin + m_RangeStayers[static_cast<size_t>(cell)];
    }
    SSlotRange& large = m_SlotRanges[kOverflowRange];
    m_StayCursor[kOverflowRange] = large.begin;
    large.end = large.begin + m_RangeStayers[kOverflowRange];
    m_CellOrder.resize(m_Slots.size());
    SCellEntry* const order = m_CellOrder.data();
    const uint8_t stamp = m_EntryStamp;
    for (const SCellEntry& entry : m_LastSlotEntries)
    {
        if (entry.stamp != stamp)
            continue;
        const uint32_t place = entry.stays ? m_StayCursor[entry.range]++ : m_SlotRanges[entry.range].end++;
        order[place] = entry;
    }
    for (const SCellEntry& entry : m_NewCellEntries)
        order[m_SlotRanges[entry.range].end++] = entry;

    // A range's stayers come in their last order, which an insertion sort puts right in one sweep
    // unless too many overtook others: the sorted front then stays as it is and the rest is sorted
    // on its own and merged in. The quibs that came in (children of a pop beside their parent, quibs
    // from the next cell) are inserted after them the same way, until they too have moved too far.
    // The order is total (this rebuild has no distance that is not a number), so every way gives the
    // whole sort's answer.
    m_MergeScratch.resize(m_Slots.size());
    SCellEntry* const scratch = m_MergeScratch.data();
    auto sortRange = [order, scratch](const SSlotRange& range, uint32_t stayers)
    {
        // A range of one entry is sorted; with no quib on the grid the order has no storage at all,
        // and a pointer past its first entry would be an offset from null.
        if (range.end - range.begin < 2)
            return;
        SCellEntry* const first = order + range.begin;
        SCellEntry* const middle = first + stayers;
        SCellEntry* const last = order + range.end;
        SCellEntry* const sorted = InsertionSortFrom(first, first, middle, 4 * static_cast<size_t>(stayers) + 16);
        if (sorted != middle)
        {
            std::sort(sorted, middle, SBeforeByDistance());
            MergeSortedRuns(first, sorted, middle, scratch);
        }
        if (middle == last)
            return;
        SCellEntry* const joined = InsertionSortFrom(first, middle, last, static_cast<size_t>(last - middle) + 8);
        if (joined != last)
        {
            std::sort(joined, last, SBeforeByDistance());
            MergeSortedRuns(first, joined, last, scratch);
        }
    };
    for (const int cell : m_UsedCells)
        sortRange(m_SlotRanges[static_cast<size_t>(cell)], m_RangeStayers[static_cast<size_t>(cell)]);
    sortRange(large, m_RangeStayers[kOverflowRange]);
}

[[gnu::always_inline]] inline void CQuibGrid::NoteDistanceRunsOf(const SSlotRange& range, bool ordered) const
{
    uint32_t* const runLast = m_DistanceRunLast.data();
    if (!ordered)
    {
        for (uint32_t slot = range.begin; slot < range.end; ++slot)
            runLast[slot] = slot;
        return;
    }
    if (range.begin == range.end)
        return;
    // A distance that is not a number equals none, its own neither. The range's bounds are held
    // apart from the stores, which could otherwise be to them.
    const SCellEntry* const order = m_CellOrder.data();
    const uint32_t begin = range.begin;
    uint32_t last = range.end - 1;
    runLast[last] = last;
    float next = order[last].distance;
    for (uint32_t slot = last; slot-- > begin;)
    {
        const float here = order[slot].distance;
        if (!(here == next))
            last = slot;
        runLast[slot] = last;
        next = here;
    }
}

void CQuibGrid::NoteRunsAndCrowdsOf(const SSlotRange& range) const
{
    // NoteDistanceRunsOf for a cell's list, and what LookAtCrowd would find of each run long
    // enough to be a crowd: it would look at the slots as they are now, since none moved, and its
    // comparisons with the run's first place come to the same with its last (equality of places
    // that are numbers is an equivalence, and one that is not equals none). Its largest addon and
    // whether every addon is at least zero do not hang on the order the slots are met in. A slot's
    // place, radius and addon load as one register: the lanes of the place and of the addon are
    // the ones read.
    if (range.begin == range.end)
        return;
    static_assert(offsetof(SQuibGridSlot, radius) == offsetof(SQuibGridSlot, position) + 2 * sizeof(float) &&
                      offsetof(SQuibGridSlot, hitAddon) == offsetof(SQuibGridSlot, position) + 3 * sizeof(float),
                  "a slot's place, radius and addon load as one register");
    uint32_t* const runLast = m_DistanceRunLast.data();
    const SCellEntry* const order = m_CellOrder.data();
    const SQuibGridSlot* const slots = m_Slots.data();
    SCrowd* const crowds = m_Crowds.data();
    const uint32_t stamp = m_CrowdStamp;
    const uint32_t begin = range.begin;
    const __m128 zero = _mm_setzero_ps();
    const __m128 every = _mm_castsi128_ps(_mm_set1_epi32(-1));
    uint32_t last = range.end - 1;
    float next = order[last].distance;
    __m128 place = _mm_loadu_ps(&slots[last].position.x);
    __m128 one = every;
    __m128 known = every;
    __m128 most = zero;
    auto noteCrowd = [&](uint32_t first) __attribute__((always_inline))
    {
        if (last + 1 - first < kLeastCrowd)
            return;
        const float mostAddon = _mm_cvtss_f32(_mm_shuffle_ps(most, most, _MM_SHUFFLE(3, 3, 3, 3)));
        crowds[first] = {stamp, (_mm_movemask_ps(one) & 3) == 3,
                         (_mm_movemask_ps(known) & 8) != 0 ? mostAddon : std::numeric_limits<float>::quiet_NaN()};
    };
    for (uint32_t slot = range.end; slot-- > begin;)
    {
        const float here = order[slot].distance;
        const __m128 held = _mm_loadu_ps(&slots[slot].position.x);
        if (!(here == next))
        {
            noteCrowd(slot + 1);
            last = slot;
            place = held;
            one = every;
            known = every;
            most = zero;
        }
        runLast[slot] = last;
        next = here;
        // Equal places, an addon of at least zero, and the addon where it is greater, lane by lane.
        one = _mm_and_ps(one, _mm_cmpeq_ps(held, place));
        known = _mm_and_ps(known, _mm_cmpge_ps(held, zero));
        most = _mm_max_ps(held, most);
    }
    noteCrowd(begin);
}

// The reach Include would leave, given a cell's quibs one by one in the object list's order, swept
// over its slots in their order: the hit box's lower bounds and the body box's in one register,
// their upper bounds in another. Of numbers the least and the greatest do not hang on the order
// met, but for the sign of a zero: a bound of zero, a least addon of zero among addons of both
// signs, or a place of the bodies that is not a number, is left to Include itself, in that order.
// (A place less a size is the place plus the negated size, bit for bit.)
struct CQuibGrid::SReachSweep
{
    __m128 least = _mm_set1_ps(std::numeric_limits<float>::infinity());
    __m128 most = _mm_set1_ps(-std::numeric_limits<float>::infinity());
    __m128 ordered = _mm_castsi128_ps(_mm_set1_epi32(-1));
    __m128 leastAddon = _mm_set_ss(std::numeric_limits<float>::infinity());
    __m128 anyAddon = _mm_setzero_ps();
    __m128 everyAddon = _mm_castsi128_ps(_mm_set1_epi32(-1));

    // A slot's place in the low two lanes, its radius and addon in the low two of the other.
    [[gnu::always_inline]] void Take(__m128 xy, __m128 radiusAddon)
    {
        const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        const __m128 point = _mm_movelh_ps(xy, xy);
        // The addon's size for the hit box, the radius's for the body box.
        const __m128 sizes = _mm_and_ps(_mm_shuffle_ps(radiusAddon, radiusAddon, _MM_SHUFFLE(0, 0, 1, 1)), magnitude);
        // A bound that is not a number leaves its lane as it was (minps and maxps then take their
        // second operand); the lanes it spoils are settled after the sweep.
        const __m128 lower = _mm_sub_ps(point, sizes);
        const __m128 upper = _mm_add_ps(point, sizes);
        const __m128 numbers = _mm_cmpord_ps(lower, upper);
        least = _mm_min_ps(lower, least);
        most = _mm_max_ps(upper, most);
        ordered = _mm_and_ps(ordered, numbers);
        // The addon where it is less, as Include's comparison takes it.
        const __m128 addon = _mm_shuffle_ps(radiusAddon, radiusAddon, _MM_SHUFFLE(1, 1, 1, 1));
        leastAddon = _mm_min_ss(addon, leastAddon);
        anyAddon = _mm_or_ps(anyAddon, addon);
        everyAddon = _mm_and_ps(everyAddon, addon);
    }
};

void CQuibGrid::FillCellSlots()
{
    // The runs of equal distance in each cell's list, noted here rather than at a search's first
    // need, as nearly every step has one: each slot names the last of its run. A large quib is a
    // run of its own. Each cell's reach is swept as its slots are filled, and its crowds looked
    // at as its runs are noted, as the searches look at nearly all of them.
    StartDistanceRuns();
    for (const int cell : m_UsedCells)
    {
        const SSlotRange& range = m_SlotRanges[static_cast<size_t>(cell)];
        SReachSweep sweep;
        const auto [targets, mostRbe] = FillRangeSlots(range, sweep);
        m_GridReach[static_cast<size_t>(cell)].targets = targets;
        m_CellKeys[static_cast<size_t>(cell)] = {m_CellOrder[range.begin].distance, m_CellOrder[range.end - 1].distance,
                                                 mostRbe};
        SettleCellReach(cell, sweep);
        NoteRunsAndCrowdsOf(range);
    }
    SReachSweep unused;
    FillRangeSlots(m_SlotRanges[kOverflowRange], unused);
    NoteDistanceRunsOf(m_SlotRanges[kOverflowRange], false);
}

std::pair<uint32_t, uint32_t> CQuibGrid::FillRangeSlots(SSlotRange range, SReachSweep& sweep)
{
    // The lists' storage, held apart: the loop's writes through the quibs' slot links could
    // otherwise be their own pointers, which would be read again for every quib. The sort keys
    // are the quib's as the entries took them in this rebuild.
    const SCellEntry* const order = m_CellOrder.data();
    const std::unique_ptr<CQuib>* const quibs = m_rQuibs.data();
    SQuibGridSlot* const slots = m_Slots.data();
    SQuibSearchKeys* const searchKeys = m_SearchKeys.data();
    // The range's targets and greatest RBE, and its sweep held in registers.
    uint32_t targets = 0;
    uint32_t mostRbe = 0;
    SReachSweep swept = sweep;
    // The definition is not of standard layout, but its floats lie as declared.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(offsetof(SQuibInfo, hitAddon) == offsetof(SQuibInfo, radius) + sizeof(float),
                  "a definition's radius and addon load as a pair");
#pragma GCC diagnostic pop
    static_assert(offsetof(SQuibGridSlot, hitAddon) == offsetof(SQuibGridSlot, radius) + sizeof(float),
                  "a slot's radius and addon store as a pair");
    for (uint32_t place = range.begin; place < range.end; ++place)
    {
        const SCellEntry& entry = order[place];
        CQuib* const quib = quibs[entry.order].get();
        const SQuibInfo* info = quib->m_pInfo;
        const bool targetable = quib->IsTargetable();
        const uint32_t rbe = entry.rbe;
        targets += targetable ? 1u : 0u;
        mostRbe = std::max(mostRbe, rbe);
        // Field by field: a slot put together on the stack and copied whole is read back in
        // wider pieces than it was written in, which the processor cannot forward from its stores.
        // The sweep takes the same values from registers.
        SQuibGridSlot& slot = slots[place];
        // RadiusOf and HitAddonOf as one pair, which the definition and the slot both hold so.
        const __m128 xy = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&quib->GetXYInline())));
        const __m128 radiusAddon =
            info != nullptr ? _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&info->radius)))
                            : _mm_setzero_ps();
        slot.quib = quib;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&slot.position), _mm_castps_si128(xy));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&slot.radius), _mm_castps_si128(radiusAddon));
        slot.targetable = targetable;
        searchKeys[place] = quib->GetSearchKeys(TypeOf(info), rbe);
        quib->m_GridRank = place;
        quib->m_pGridSlot = &slot;
        quib->m_pSearchKeys = &searchKeys[place];
        swept.Take(xy, radiusAddon);
    }
    sweep = swept;
    return {targets, mostRbe};
}

void CQuibGrid::MeasureCellReach(int cell)
{
    const SSlotRange& range = m_SlotRanges[static_cast<size_t>(cell)];
    static_assert(offsetof(SQuibGridSlot, hitAddon) == offsetof(SQuibGridSlot, radius) + sizeof(float),
                  "a slot's radius and addon load as a pair");
    SReachSweep sweep;
    for (uint32_t place = range.begin; place < range.end; ++place)
    {
        const SQuibGridSlot& slot = m_Slots[place];
        sweep.Take(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(&slot.position))),
                   _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(&slot.radius))));
    }
    SettleCellReach(cell, sweep);
}

void CQuibGrid::SettleCellReach(int cell, const SReachSweep& sweep)
{
    const SSlotRange& range = m_SlotRanges[static_cast<size_t>(cell)];
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const __m128 least = sweep.least;
    const __m128 most = sweep.most;
    const __m128 leastAddon = sweep.leastAddon;
    // One hit bound that is not a number makes Include hold the hit box everywhere, for good: no
    // bound is beyond an infinite one.
    const int orderedLanes = _mm_movemask_ps(sweep.ordered);
    const __m128 hitBox = (orderedLanes & 3) == 3 ? _mm_shuffle_ps(least, most, _MM_SHUFFLE(1, 0, 1, 0))
                                                  : _mm_setr_ps(-kInfinity, -kInfinity, kInfinity, kInfinity);
    const __m128 bodyBox = _mm_shuffle_ps(least, most, _MM_SHUFFLE(3, 2, 3, 2));
    const __m128 zero = _mm_setzero_ps();
    const bool addonSignsMixed = ((_mm_movemask_ps(sweep.anyAddon) & ~_mm_movemask_ps(sweep.everyAddon)) & 1) != 0;
    const bool signsMatter = (orderedLanes & 0xC) != 0xC ||
                             _mm_movemask_ps(_mm_or_ps(_mm_cmpeq_ps(hitBox, zero), _mm_cmpeq_ps(bodyBox, zero))) != 0 ||
                             (addonSignsMixed && _mm_cvtss_f32(leastAddon) == 0.0f);
    const bool numbers = (orderedLanes & 3) == 3;
    SQuibGridReach& reach = m_GridReach[static_cast<size_t>(cell)];
    if (!signsMatter)
    {
        _mm_storeu_ps(&reach.hit.minX, hitBox);
        _mm_storeu_ps(&reach.body.minX, bodyBox);
        reach.leastHitAddon = _mm_cvtss_f32(leastAddon);
        reach.numbers = numbers;
        reach.moved = true;
        return;
    }
    m_ReachOrder.clear();
    for (uint32_t place = range.begin; place < range.end; ++place)
        m_ReachOrder.push_back(place);
    std::sort(m_ReachOrder.begin(), m_ReachOrder.end(),
              [this](uint32_t a, uint32_t b) { return m_CellOrder[a].order < m_CellOrder[b].order; });
    SQuibGridReach measured;
    for (const uint32_t place : m_ReachOrder)
        measured.Include(m_Slots[place].position, m_Slots[place].hitAddon, m_Slots[place].radius);
    reach.hit = measured.hit;
    reach.body = measured.body;
    reach.leastHitAddon = measured.leastHitAddon;
    reach.numbers = measured.numbers;
    reach.moved = measured.moved;
}

void CQuibGrid::CollectGridEntries(size_t lastSlotCount)
{
    // Quibs that were in the last order come back in that order (their keys have moved little
    // since), the others after them. A returning quib's entry takes its old place in the order;
    // the places of the quibs that did not return are closed up after the pass. The cells are
    // those CollectCellEntries found.
    const size_t lastCount = m_bGridOrderKept ? m_GridOrder.size() : lastSlotCount;
    m_GridOrder.resize(lastCount);
    m_RankReturned.assign(lastCount, 0);
    m_NewGridEntries.clear();
    const size_t count = m_rQuibs.size();
    for (size_t i = 0; i < count; ++i)
    {
        CQuib* quib = m_rQuibs[i].get();
        const int cell =
            quib->m_pGridReach != nullptr ? static_cast<int>(quib->m_pGridReach - m_GridReach.data()) : kOverflowCell;
        const SGridEntry entry{quib, quib->m_Distance,         RbeOf(quib->m_pInfo),
                               cell, static_cast<uint32_t>(i), quib->GetXYInline()};
        const uint32_t rank = quib->m_GridRank;
        if (rank < lastCount && m_RankReturned[rank] == 0)
        {
            m_RankReturned[rank] = 1;
            m_GridOrder[rank] = entry;
        }
        else
        {
            m_NewGridEntries.push_back(entry);
        }
    }

    // The ranks that came back, in the last order: after a rebuild by range a rank is a slot,
    // and the last order the one of those slots' entries (then total, so sorting gives it).
    m_ReturnedRanks.clear();
    for (uint32_t rank = 0; rank < lastCount; ++rank)
    {
        if (m_RankReturned[rank] != 0)
            m_ReturnedRanks.push_back(rank);
    }
    if (!m_bGridOrderKept)
    {
        std::sort(m_ReturnedRanks.begin(), m_ReturnedRanks.end(),
                  [this](uint32_t a, uint32_t b) { return IsBeforeByDistance(m_CellOrder[a], m_CellOrder[b]); });
    }
    m_GridScratch.resize(m_ReturnedRanks.size());
    for (size_t next = 0; next < m_ReturnedRanks.size(); ++next)
        m_GridScratch[next] = m_GridOrder[m_ReturnedRanks[next]];
    m_GridOrder.swap(m_GridScratch);
}

void CQuibGrid::FillSlots()
{
    // Each range's count (held in its end) becomes its place: the ranges follow one another, and
    // each end then counts up again as the range takes its quibs.
    uint32_t next = 0;
    auto place = [this, &next](size_t index)
    {
        SSlotRange& range = m_SlotRanges[index];
        const uint32_t count = range.end;
        range.begin = next;
        range.end = next;
        m_StrengthCursor[index] = next;
        next += count;
    };
    for (const int cell : m_UsedCells)
        place(static_cast<size_t>(cell));
    place(kOverflowRange);
    m_Slots.resize(next);
    m_SearchKeys.resize(next);
    // Packed cell by cell, each key written before it is read: the keys only grow.
    if (m_SlotStrengthKeys.size() < next)
        m_SlotStrengthKeys.resize(next);
    m_StrengthSlots.resize(next);
}

// The two below are inlined into the rebuild, which calls them for every quib.
[[gnu::always_inline]] inline void CQuibGrid::MarkCellUsed(int cell)
{
    if (!m_CellUsed[static_cast<size_t>(cell)])
    {
        m_CellUsed[static_cast<size_t>(cell)] = true;
        m_UsedCells.push_back(cell);
        m_UsedColumns |= 1u << (cell / kGridRows);
    }
}

void CQuibGrid::SortByDistance()
{
    // The quibs of the last order are nearly sorted still: an insertion sort puts them right in
    // a pass, unless too many have overtaken others, when a full sort takes over: where the order
    // is total, the radix sort of the whole side, which costs about four moves a quib.
    const bool total = !m_bDistanceOrderStale;
    if (!InsertionSortWithin(m_GridOrder, (total ? 4 : 8) * m_GridOrder.size() + 64))
    {
        if (total)
        {
            SortWholeByDistance();
            return;
        }
        std::sort(m_GridOrder.begin(), m_GridOrder.end(), SBeforeByDistance());
    }

    // The new quibs are few: sorted apart and merged in. Most join at the path's start, behind
    // every other quib and in the object list's order. Without a distance that is not a number the
    // order is total, so every sort and merge gives the one answer and the cheap ways are exact;
    // with one, the full sort and the merge decide as they always have.
    if (m_NewGridEntries.empty())
        return;
    if (!total || !InsertionSortWithin(m_NewGridEntries, 8 * m_NewGridEntries.size() + 64))
        std::sort(m_NewGridEntries.begin(), m_NewGridEntries.end(), SBeforeByDistance());
    if (total && (m_GridOrder.empty() || !IsBeforeByDistance(m_NewGridEntries.front(), m_GridOrder.back())))
    {
        m_GridOrder.insert(m_GridOrder.end(), m_NewGridEntries.begin(), m_NewGridEntries.end());
        return;
    }
    m_GridScratch.resize(m_GridOrder.size() + m_NewGridEntries.size());
    std::merge(m_GridOrder.begin(), m_GridOrder.end(), m_NewGridEntries.begin(), m_NewGridEntries.end(),
               m_GridScratch.begin(), SBeforeByDistance());
    m_GridOrder.swap(m_GridScratch);
}

namespace
{
// A distance's place in the descending order as an unsigned key: the further along, the smaller.
// Both zeros are equal distances and take one key; there is no key for a distance that is not a number.
uint32_t DescendingDistanceKey(float distance)
{
    const uint32_t bits = std::bit_cast<uint32_t>(distance == 0.0f ? 0.0f : distance);
    const uint32_t ascending = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
    return ~ascending;
}

// One stable pass of the radix sort over the digit of width kDigitBits at shift of the key that
// keyOf reads, from keys to spare; false, nothing moved, when every key has the same digit there.
constexpr uint32_t kDigitBits = 11;
template <class tKey, class tKeyOf>
bool RadixPass(const std::vector<tKey>& keys, std::vector<tKey>& spare, uint32_t shift, tKeyOf keyOf)
{
    constexpr uint32_t kBuckets = 1u << kDigitBits;
    if (keys.empty())
        return false;
    std::array<uint32_t, kBuckets> counts{};
    for (const tKey& key : keys)
        ++counts[(keyOf(key) >> shift) & (kBuckets - 1)];
    if (counts[(keyOf(keys.front()) >> shift) & (kBuckets - 1)] == keys.size())
        return false;
    uint32_t next = 0;
    for (uint32_t& count : counts)
    {
        const uint32_t here = count;
        count = next;
        next += here;
    }
    for (const tKey& key : keys)
        spare[counts[(keyOf(key) >> shift) & (kBuckets - 1)]++] = key;
    return true;
}
} // namespace

void CQuibGrid::SortWholeByDistance()
{
    // Every entry at its place in the object list: the order's last rule, the earlier first, holds
    // before the passes begin, and each stable pass keeps it among equal keys. Then the RBE (the
    // greater first) and last the distance (the further first), digit by digit from the lowest.
    const size_t count = m_GridOrder.size() + m_NewGridEntries.size();
    m_GridScratch.resize(count);
    for (const std::vector<SGridEntry>* list : {&m_GridOrder, &m_NewGridEntries})
    {
        for (const SGridEntry& entry : *list)
            m_GridScratch[entry.order] = entry;
    }
    uint32_t mostRbe = 0;
    for (const SGridEntry& entry : m_GridScratch)
        mostRbe = std::max(mostRbe, entry.rbe);
    m_RadixKeys.resize(count);
    m_RadixSpare.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const SGridEntry& entry = m_GridScratch[i];
        m_RadixKeys[i] = {DescendingDistanceKey(entry.distance), mostRbe - entry.rbe, static_cast<uint32_t>(i)};
    }
    const auto byRbe = [](const SRadixKey& key) { return key.rbe; };
    const auto byDistance = [](const SRadixKey& key) { return key.distance; };
    const uint32_t rbeBits = static_cast<uint32_t>(std::bit_width(mostRbe));
    for (uint32_t shift = 0; shift < rbeBits; shift += kDigitBits)
    {
        if (RadixPass(m_RadixKeys, m_RadixSpare, shift, byRbe))
            m_RadixKeys.swap(m_RadixSpare);
    }
    for (uint32_t shift = 0; shift < 32; shift += kDigitBits)
    {
        if (RadixPass(m_RadixKeys, m_RadixSpare, shift, byDistance))
            m_RadixKeys.swap(m_RadixSpare);
    }
    m_GridOrder.resize(count);
    for (size_t i = 0; i < count; ++i)
        m_GridOrder[i] = m_GridScratch[m_RadixKeys[i].place];
}

bool CQuibGrid::SortByStrength()
{
    // Up to one more than kMostRbeBuckets distinct values: beyond the split's reach.
    m_RbeValues.clear();
    for (const SGridEntry& entry : m_GridOrder)
    {
        if (std::find(m_RbeValues.begin(), m_RbeValues.end(), entry.rbe) != m_RbeValues.end())
            continue;
        m_RbeValues.push_back(entry.rbe);
        if (m_RbeValues.size() > kMostRbeBuckets)
        {
            m_StrengthOrder.assign(m_GridOrder.begin(), m_GridOrder.end());
            std::sort(m_StrengthOrder.begin(), m_StrengthOrder.end(), SBeforeByStrength());
            return true;
        }
    }
    return false;
}

void CQuibGrid::SetCellSize(float width, float height)
{
    if (width == m_CellWidth && height == m_CellHeight && m_bCellSizeSet)
        return;
    m_bCellSizeSet = true;
    m_CellWidth = width;
    m_CellHeight = height;
    // Of normal sizes only, so that halving one is exact.
    const bool sized = width > 0.0f && std::isnormal(width) && height > 0.0f && std::isnormal(height);
    m_HalfCellWidth = 0.5f * width;
    m_HalfCellHeight = 0.5f * height;
    m_CellRadiusBitsLimit = sized ? std::bit_cast<uint32_t>(std::min(width, height)) + 1u : 0u;
    m_HalfRadiusBitsLimit = sized ? std::bit_cast<uint32_t>(kHalfCellRadius * std::min(width, height)) : 0u;
    NoteNearRadiusLimit();

    // Each cell's borders as floats, for CellIndexNear. The quotient of two floats, rounded to a
    // double, reaches a small whole number j exactly when the coordinate reaches j × the cell
    // size, a product a double holds exactly (were the quotient below j, its distance from j
    // would be at least 2^-25, far more than half a double's step there); and a float reaches
    // that product just when it reaches the least float at or above it. The first cell takes
    // every coordinate below its end but one that is not a number (which the division still puts
    // there), and the last every coordinate from its start, through an end that is not a number.
    // A cell size that is not a positive finite number takes no position in: the division decides.
    const float never = std::numeric_limits<float>::quiet_NaN();
    const bool exact = width > 0.0f && std::isfinite(width) && height > 0.0f && std::isfinite(height);
    auto border = [](int j, float size)
    {
        const double product = static_cast<double>(j) * static_cast<double>(size);
        float value = static_cast<float>(product);
        if (static_cast<double>(value) < product)
            value = std::nextafter(value, std::numeric_limits<float>::infinity());
        return value;
    };
    const float below = -std::numeric_limits<float>::infinity();
    for (int column = 0; column < kGridColumns; ++column)
    {
        for (int row = 0; row < kGridRows; ++row)
        {
            SCellBounds& bounds = m_CellBounds[static_cast<size_t>(Index(column, row))];
            if (!exact)
            {
                bounds = {never, never, never, never};
                continue;
            }
            bounds.minX = column == 0 ? below : border(column, width);
            bounds.endX = column == kGridColumns - 1 ? never : border(column + 1, width);
            bounds.minY = row == 0 ? below : border(row, height);
            bounds.endY = row == kGridRows - 1 ? never : border(row + 1, height);
        }
    }
}

[[gnu::always_inline]] inline int CQuibGrid::CellIndexNear(const CVec2& position, int hint) const
{
    // The hint is only a guess: it is taken when the position lies inside its cell's borders, all
    // four compared at once (a comparison with a number that is not one is false in its lane).
    if (hint >= 0)
    {
        const __m128 xy = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&position)));
        const __m128 bounds = _mm_loadu_ps(&m_CellBounds[static_cast<size_t>(hint)].minX);
        if (_mm_movemask_ps(_mm_cmpge_ps(_mm_movelh_ps(xy, xy), bounds)) == 0x3)
            return hint;
    }
    const SCell cell = GetCell(position);
    return Index(cell.column, cell.row);
}

CQuibGrid::SCell CQuibGrid::GetCell(const CVec2& position) const
{
    return {FlooredCellIndex(static_cast<double>(position.x) / m_CellWidth, 0, kGridColumns - 1),
            FlooredCellIndex(static_cast<double>(position.y) / m_CellHeight, 0, kGridRows - 1)};
}

// --- Queries ---

namespace
{
// A search that passes over no cell by keys of its own.
constexpr auto kEveryCell = [](int, int) { return true; };

// The squared distance of a place from the point, as every nearest-quib search sums it.
[[gnu::always_inline]] inline float SquaredDistanceTo(const CVec2& at, const CVec2& point)
{
    return (at.x - point.x) * (at.x - point.x) + (at.y - point.y) * (at.y - point.y);
}
} // namespace

namespace
{
// The bits from first to last of a word (none when first is past last), by first × count + last,
// for every pair of a window's edges: the window reads its rows and columns here instead of
// shifting by two counts it would first have to move out of the vector registers.
template <int kCount> constexpr std::array<uint32_t, kCount * kCount> MakeSpanBits()
{
    std::array<uint32_t, kCount * kCount> spans{};
    for (int first = 0; first < kCount; ++first)
    {
        for (int last = 0; last < kCount; ++last)
            spans[static_cast<size_t>(first * kCount + last)] = ((2u << last) - 1u) & ~((1u << first) - 1u);
    }
    return spans;
}
constexpr auto kRowSpans = MakeSpanBits<CQuibGrid::kGridRows>();
constexpr auto kColumnSpans = MakeSpanBits<CQuibGrid::kGridColumns>();
} // namespace

[[gnu::always_inline]] inline CQuibGrid::SWindow CQuibGrid::GetWindow(const CVec2& point, float radius) const
{
#if defined(__SSE2__)
    // FlooredCellIndex of the four edges, two lanes at a time: every projectile and every range
    // query of a step opens a window, and the four divisions one after another were most of it.
    // The same float and double operations give the same quotients; the tests become clamps (max
    // answers its second operand for a value that is not a number, so that takes the low end),
    // after which truncation is the floor for the first edges (at least 1) and is mended below 0
    // for the last (at least -1).
    const __m128 at = _mm_setr_ps(point.x, point.y, 0.0f, 0.0f);
    const __m128 reach = _mm_set1_ps(radius);
    const __m128d cellSize = _mm_setr_pd(m_CellWidth, m_CellHeight);
    const __m128d low = _mm_div_pd(_mm_cvtps_pd(_mm_sub_ps(at, reach)), cellSize);
    const __m128d high = _mm_div_pd(_mm_cvtps_pd(_mm_add_ps(at, reach)), cellSize);
    const __m128d lowClamped = _mm_min_pd(_mm_max_pd(low, _mm_set1_pd(1.0)), _mm_setr_pd(kGridColumns, kGridRows));
    const __m128d highClamped =
        _mm_min_pd(_mm_max_pd(high, _mm_set1_pd(-1.0)), _mm_setr_pd(kGridColumns - 2, kGridRows - 2));
    const __m128i firsts = _mm_sub_epi32(_mm_cvttpd_epi32(lowClamped), _mm_set1_epi32(1));
    const __m128i truncated = _mm_cvttpd_epi32(highClamped);
    const __m128i below = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmplt_pd(highClamped, _mm_cvtepi32_pd(truncated))),
                                            _MM_SHUFFLE(3, 3, 2, 0));
    const __m128i lasts = _mm_add_epi32(_mm_add_epi32(truncated, below), _mm_set1_epi32(1));
    alignas(16) int32_t edges[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(edges), _mm_unpacklo_epi64(firsts, lasts));
    SWindow window{edges[0], edges[2], edges[1], edges[3], 0, 0};
#else
    auto index = [](float coordinate, float cellSize, int margin, int last)
    { return FlooredCellIndex(static_cast<double>(coordinate) / cellSize, margin, last); };
    SWindow window{index(point.x - radius, m_CellWidth, -1, kGridColumns - 1),
                   index(point.x + radius, m_CellWidth, 1, kGridColumns - 1),
                   index(point.y - radius, m_CellHeight, -1, kGridRows - 1),
                   index(point.y + radius, m_CellHeight, 1, kGridRows - 1),
                   0,
                   0};
#endif
    // Once for the window rather than once a column; rows past each other leave no bit, and
    // nor do columns.
    window.rows = kRowSpans[static_cast<size_t>(window.firstRow * kGridRows + window.lastRow)];
    window.usedColumns =
        m_UsedColumns & kColumnSpans[static_cast<size_t>(window.firstColumn * kGridColumns + window.lastColumn)];
    return window;
}

void CQuibGrid::SumNearTargetRows() const
{
    m_bTargetRowsGained = false;
    std::array<uint32_t, kGridColumns> rows{};
    for (int column = 0; column < kGridColumns; ++column)
    {
        uint32_t near = m_TargetRowsByColumn[static_cast<size_t>(column)];
        for (int shift = 1; shift <= kNearCells; ++shift)
            near |= m_TargetRowsByColumn[static_cast<size_t>(column)] << shift |
                    m_TargetRowsByColumn[static_cast<size_t>(column)] >> shift;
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
        const uint32_t targets = m_TargetRowsByColumn[static_cast<size_t>(column)];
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

void CQuibGrid::NoteNearRadiusLimit()
{
    // A large quib may be hit from anywhere: no radius passes then, which spares every projectile
    // a test of the large quibs' range of its own.
    const SSlotRange& large = m_SlotRanges[kOverflowRange];
    m_NearRadiusBitsLimit = large.begin == large.end ? m_CellRadiusBitsLimit : 0u;
}

[[gnu::always_inline]] inline bool CQuibGrid::IsFarFromTargets(const CVec2& point, float radius) const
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

bool CQuibGrid::MayHoldTargetAround(const CVec2& point, float radius) const
{
    const SSlotRange& large = m_SlotRanges[kOverflowRange];
    if (large.begin != large.end)
        return true;
#if defined(__SSE2__)
    // GetWindow's four edges at once in floats. A float quotient may round up to a whole number
    // that the double one stays below, but by at most one part in 2^24: each edge is pushed out by
    // a part in 2^20 (and 2^-20 besides, for quotients near zero) before it is cut to a whole
    // number, so no edge lies inside GetWindow's. The clamps take the low end for a quotient that
    // is not a number (max answers its second operand then), and a last edge below zero is taken
    // as zero, which only widens the window.
    constexpr float kPush = 1.0f / 1048576.0f;
    const __m128 outwards = _mm_setr_ps(-kPush, -kPush, kPush, kPush);
    const __m128 place = _mm_setr_ps(point.x, point.y, point.x, point.y);
    const __m128 reach = _mm_xor_ps(_mm_set1_ps(radius), _mm_setr_ps(-0.0f, -0.0f, 0.0f, 0.0f));
    const __m128 quotient =
        _mm_div_ps(_mm_add_ps(place, reach), _mm_setr_ps(m_CellWidth, m_CellHeight, m_CellWidth, m_CellHeight));
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), quotient);
    const __m128 pushed = _mm_add_ps(_mm_add_ps(quotient, _mm_mul_ps(magnitude, outwards)), outwards);
    const __m128 clamped = _mm_min_ps(_mm_max_ps(pushed, _mm_setr_ps(1.0f, 1.0f, 0.0f, 0.0f)),
                                      _mm_setr_ps(kGridColumns, kGridRows, kGridColumns - 2, kGridRows - 2));
    alignas(16) int32_t edges[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(edges),
                    _mm_add_epi32(_mm_cvttps_epi32(clamped), _mm_setr_epi32(-1, -1, 1, 1)));
    const uint32_t rows = kRowSpans[static_cast<size_t>(edges[1] * kGridRows + edges[3])];
    uint32_t columns = m_UsedColumns & kColumnSpans[static_cast<size_t>(edges[0] * kGridColumns + edges[2])];
    for (; columns != 0; columns &= columns - 1)
    {
        if ((m_TargetRowsByColumn[static_cast<size_t>(std::countr_zero(columns))] & rows) != 0)
            return true;
    }
    return false;
#else
    (void)point;
    (void)radius;
    return true;
#endif
}

uint32_t CQuibGrid::TargetRowsInWindow(int column, const SWindow& window) const
{
    return m_TargetRowsByColumn[static_cast<size_t>(column)] & window.rows;
}

#if defined(__SSE2__)
namespace
{
// The rows of four columns from the first, each the bits it shares with the rows.
[[gnu::always_inline]] inline __m128i RowsOfFourColumns(const uint32_t* first, __m128i rows)
{
    return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)), rows);
}
} // namespace
#endif

[[gnu::always_inline]] inline uint32_t CQuibGrid::ColumnsWithTargetsInWindow(const SWindow& window) const
{
    // Two used columns or fewer are cheaper read one by one.
    const uint32_t used = window.usedColumns;
    const uint32_t beyondFirst = used & (used - 1u);
    if ((beyondFirst & (beyondFirst - 1u)) == 0)
        return used;
#if defined(__SSE2__)
    // Every column's rows at once: the window's rows of each, narrowed to a byte a column (signed
    // saturation keeps a word that is not zero from becoming zero), then compared with zero.
    static_assert(kGridColumns == 24, "the columns are six groups of four");
    const __m128i rows = _mm_set1_epi32(static_cast<int>(window.rows));
    const uint32_t* const byColumn = m_TargetRowsByColumn.data();
    const __m128i first16 =
        _mm_packs_epi16(_mm_packs_epi32(RowsOfFourColumns(byColumn, rows), RowsOfFourColumns(byColumn + 4, rows)),
                        _mm_packs_epi32(RowsOfFourColumns(byColumn + 8, rows), RowsOfFourColumns(byColumn + 12, rows)));
    const __m128i last8 =
        _mm_packs_epi32(RowsOfFourColumns(byColumn + 16, rows), RowsOfFourColumns(byColumn + 20, rows));
    const __m128i zero = _mm_setzero_si128();
    const uint32_t empty =
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(first16, zero))) |
        (static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_packs_epi16(last8, last8), zero))) & 0xFFu) << 16;
    return used & ~empty;
#else
    uint32_t columns = 0;
    for (uint32_t left = used; left != 0; left &= left - 1)
    {
        const int column = std::countr_zero(left);
        if (TargetRowsInWindow(column, window) != 0)
            columns |= 1u << column;
    }
    return columns;
#endif
}

[[gnu::always_inline]] inline bool CQuibGrid::CellCanReach(int column, int row, const CVec2& point, float radius) const
{
    // A negative range squares into a reach the quib test may still accept: never skip then.
    if (radius < 0.0f)
        return true;
    const SQuibGridReach::SBox& reach = m_GridReach[Index(column, row)].hit;
    if (reach.IsEmpty())
        return CellRange(column, row).begin != CellRange(column, row).end;
    const float dx = std::max({reach.minX - point.x, point.x - reach.maxX, 0.0f});
    const float dy = std::max({reach.minY - point.y, point.y - reach.maxY, 0.0f});
    // A point of slack keeps rounding on the side of looking.
    const float slack = radius + 1.0f;
    return dx * dx + dy * dy <= slack * slack;
}

[[gnu::always_inline]] inline bool CQuibGrid::CellCanBeTouched(int column, int row, const CVec2& point,
                                                               float reach) const
{
    const SQuibGridReach::SBox& bodies = m_GridReach[Index(column, row)].body;
    if (bodies.IsEmpty())
        return CellRange(column, row).begin != CellRange(column, row).end;
    const float dx = std::max({bodies.minX - point.x, point.x - bodies.maxX, 0.0f});
    const float dy = std::max({bodies.minY - point.y, point.y - bodies.maxY, 0.0f});
    // A point of slack keeps rounding on the side of looking; a reach that is not a number looks.
    const float slack = reach + 1.0f;
    return !(dx * dx + dy * dy > slack * slack);
}

[[gnu::always_inline]] inline const SQuibGridReach::SBox* CQuibGrid::PlacesBox(int cell) const
{
    // A place p widened by an addon a of at least zero reaches the box: rounding keeps the order of
    // exact values, so p - a rounds to at most p and p + a to at least p.
    const SQuibGridReach& reach = m_GridReach[static_cast<size_t>(cell)];
    if (!reach.numbers || !(reach.leastHitAddon >= 0.0f) || reach.hit.IsEmpty())
        return nullptr;
    return &reach.hit;
}

[[gnu::always_inline]] inline float CQuibGrid::NearestSquaredInCell(int cell, const CVec2& point) const
{
    // The difference of a place from the point is at least the box's (when the point lies outside
    // it), and so are their squares and sums, as rounding keeps the order of exact values. A point
    // that is not a number gives no number, which passes over nothing.
    const SQuibGridReach::SBox* box = PlacesBox(cell);
    if (box == nullptr)
        return std::numeric_limits<float>::quiet_NaN();
    const float dx = std::max({box->minX - point.x, point.x - box->maxX, 0.0f});
    const float dy = std::max({box->minY - point.y, point.y - box->maxY, 0.0f});
    return dx * dx + dy * dy;
}

[[gnu::always_inline]] inline bool CQuibGrid::CellWhollyInRange(int cell, const CVec2& point, float radius) const
{
    // IsInRange's comparison on the box's farthest corner and the least addon: every quib's
    // difference from the point is at most the corner's and its reach at least the least one.
    // Anything that is not a number answers false.
    const SQuibGridReach::SBox* box = PlacesBox(cell);
    if (box == nullptr)
        return false;
    const float least = m_GridReach[static_cast<size_t>(cell)].leastHitAddon + radius;
    const float dx = std::max(std::fabs(box->minX - point.x), std::fabs(box->maxX - point.x));
    const float dy = std::max(std::fabs(box->minY - point.y), std::fabs(box->maxY - point.y));
    return least >= 0.0f && least * least >= dx * dx + dy * dy;
}

template <CQuibGrid::eWalkOrder kOrder, typename TMayHold, typename TVisit>
[[gnu::always_inline]] inline void CQuibGrid::WalkSearchRanges(const CVec2& point, float radius, TMayHold&& mayHold,
                                                               TVisit&& visit) const
{
    const SSlotRange& large = m_SlotRanges[kOverflowRange];
    if constexpr (kOrder != eWalkOrder::CellsFirst)
    {
        if (!visit(large, true))
            return;
    }
    // Every visitor takes targets only: only the rows of the cells that hold a target are read.
    // The visitor's own keys first, which are the cheaper test.
    const SWindow window = GetWindow(point, radius);
    auto visitCell = [&](int column, int row) __attribute__((always_inline))
    {
        return !mayHold(column, row) || !CellCanReach(column, row, point, radius) ||
               visit(CellRange(column, row), false);
    };
    if constexpr (kOrder == eWalkOrder::Backwards)
    {
        for (uint32_t columns = ColumnsWithTargetsInWindow(window); columns != 0;)
        {
            const int column = 31 - std::countl_zero(columns);
            columns &= ~(1u << column);
            for (uint32_t rows = TargetRowsInWindow(column, window); rows != 0;)
            {
                const int row = 31 - std::countl_zero(rows);
                rows &= ~(1u << row);
                if (!visitCell(column, row))
                    return;
            }
        }
        return;
    }
    for (uint32_t columns = ColumnsWithTargetsInWindow(window); columns != 0; columns &= columns - 1)
    {
        const int column = std::countr_zero(columns);
        for (uint32_t rows = TargetRowsInWindow(column, window); rows != 0; rows &= rows - 1)
        {
            if (!visitCell(column, std::countr_zero(rows)))
                return;
        }
    }
    if constexpr (kOrder == eWalkOrder::CellsFirst)
        visit(large, true);
}

template <typename TAccepts>
[[gnu::always_inline]] inline CQuib* CQuibGrid::NearestInRange(const CVec2& point, float radius,
                                                               const CQuibFilterMasks& filter, TAccepts&& accepts) const
{
    // Equal distances go to the quib met last. A cell none of whose places comes nearer than the
    // choice so far, nor as near, holds no quib that takes it. Every test is free of side effects:
    // the slot's first, which settles most slots without the others.
    float best = 1e37f;
    CQuib* chosen = nullptr;
    auto mayHold = [&](int column, int row) __attribute__((always_inline))
    {
        return !(NearestSquaredInCell(Index(column, row), point) > best);
    };
    // The point, the slots and the range's end in locals: the acceptor is a call the compiler
    // cannot see into, so it would read them again for every slot.
    const CVec2 at = point;
    WalkSearchRanges<eWalkOrder::CellsFirst>(
        point, radius, mayHold, [&](const SSlotRange& range, bool large) __attribute__((always_inline)) {
            const SQuibGridSlot* const slots = m_Slots.data();
            auto takes = [&](uint32_t i) __attribute__((always_inline))
            {
                const SQuibGridSlot& slot = slots[i];
                return slot.targetable && IsInRange(slot, at, radius) && PassesFilter(filter, i) && accepts(*slot.quib);
            };
            for (uint32_t i = range.begin, end = range.end; i < end;)
            {
                // A crowd at one place is at one distance from the point: the last of it taken would
                // end the walk through it as the choice.
                const uint32_t after = large ? i + 1 : GetDistanceRunEnd(i);
                const SCrowd* crowd = large ? nullptr : GetCrowdPlace(RangeIndex(range), i, after);
                if (crowd != nullptr)
                {
                    const float distanceSquared = SquaredDistanceTo(slots[i].position, at);
                    if (distanceSquared <= best && !IsCrowdOutOfRange(*crowd, slots[i].position, at, radius))
                    {
                        for (uint32_t back = after; back-- > i;)
                        {
                            if (takes(back))
                            {
                                best = distanceSquared;
                                chosen = slots[back].quib;
                                break;
                            }
                        }
                    }
                    i = after;
                    continue;
                }
                for (; i < after; ++i)
                {
                    const float distanceSquared = SquaredDistanceTo(slots[i].position, at);
                    if (!(distanceSquared <= best) || !takes(i))
                        continue;
                    best = distanceSquared;
                    chosen = slots[i].quib;
                }
            }
            return true;
        });
    return chosen;
}

bool CQuibGrid::IsInRange(const SQuibGridSlot& slot, const CVec2& point, float radius)
{
    const float dx = slot.position.x - point.x;
    const float dy = slot.position.y - point.y;
    const float reach = slot.hitAddon + radius;
    return reach * reach >= dx * dx + dy * dy;
}

CQuib* CQuibGrid::FindTarget(uint32_t mode, const CVec2& point, float radius)
{
    switch (mode)
    {
    case 1:    // First
    case 1024: // Submerged
        return GetFirstQuib(point, radius);
    case 2: // Last
        return GetLastQuib(point, radius);
    case 4:  // Close
    case 16: // AnyInRange
        return GetClosestQuib(point, radius);
    case 8: // Strong
        return GetStrongestQuib(point, radius);
    case 32:  // Any
    case 64:  // ManualActive
    case 128: // ManualPassive
        return GetFirstQuib();
    default:
        return nullptr;
    }
}

namespace
{
// The first slot from at on, before end, that holds a target; end when none does. The flags of
// eight slots at a time: late in a round a cell's list holds long runs of quibs out of play.
[[gnu::always_inline]] inline uint32_t NextTargetSlot(const SQuibGridSlot* slots, uint32_t at, uint32_t end)
{
    const SQuibGridSlot* slot = slots + at;
    const SQuibGridSlot* const last = slots + end;
    for (; last - slot >= 8; slot += 8)
    {
        if ((slot[0].targetable | slot[1].targetable | slot[2].targetable | slot[3].targetable | slot[4].targetable |
             slot[5].targetable | slot[6].targetable | slot[7].targetable) != 0)
            break;
    }
    for (; slot < last; ++slot)
    {
        if (slot->targetable)
            return static_cast<uint32_t>(slot - slots);
    }
    return end;
}
} // namespace

template <bool kLast> CQuib* CQuibGrid::GetEndQuib(const CVec2& point, float radius)
{
    // The end quib of each cell that is acceptable, then the first of the large quibs that beats
    // it. A cell's walk, from its end, stops where it cannot beat best.
    const CQuibFilterMasks filter(m_rpCurrentFilter);
    uint32_t best = kNoSlot;
    auto beats = [&](uint32_t slot)
    { return best == kNoSlot || KeysCompare_DistanceThenStrength(m_SearchKeys[slot], m_SearchKeys[best]) != kLast; };
    // A cell whose end quib at the rebuild was beyond best is passed over.
    auto mayHold = [&](int column, int row)
    {
        if (best == kNoSlot || m_bDistanceOrderStale)
            return true;
        const float distance = m_SearchKeys[best].distance;
        return kLast ? CellMayComeLast(column, row, distance) : CellMayComeFirst(column, row, distance);
    };
    WalkSearchRanges<eWalkOrder::CellsFirst>(
        point, radius, mayHold, [&](const SSlotRange& range, bool large) __attribute__((always_inline)) {
            // Before any choice every quib beats it: a cell's end quib that qualifies is taken, and
            // an emptied slot is no target.
            if (best == kNoSlot && !large)
            {
                const SQuibGridSlot* const slots = m_Slots.data();
                const uint32_t begin = range.begin;
                const uint32_t end = range.end;
                if constexpr (kLast)
                {
                    for (uint32_t index = end; index-- > begin;)
                    {
                        if (slots[index].targetable && IsInRange(slots[index], point, radius) &&
                            PassesFilter(filter, index))
                        {
                            best = index;
                            return true;
                        }
                    }
                    return true;
                }
                for (uint32_t index = NextTargetSlot(slots, begin, end); index < end;
                     index = NextTargetSlot(slots, index + 1, end))
                {
                    if (IsInRange(slots[index], point, radius) && PassesFilter(filter, index))
                    {
                        best = index;
                        return true;
                    }
                }
                return true;
            }
            for (uint32_t n = range.begin; n < range.end; ++n)
            {
                const uint32_t index = kLast ? range.end - 1 - (n - range.begin) : n;
                const SQuibGridSlot& slot = m_Slots[index];
                if (slot.quib == nullptr)
                    continue;
                if (!beats(index))
                {
                    if (large)
                        continue;
                    break;
                }
                if (slot.targetable && IsInRange(slot, point, radius) && PassesFilter(filter, index))
                {
                    best = index;
                    return !large;
                }
            }
            return true;
        });
    return QuibOfSlot(best);
}

CQuib* CQuibGrid::GetFirstQuib(const CVec2& point, float radius)
{
    return GetEndQuib<false>(point, radius);
}

CQuib* CQuibGrid::GetLastQuib(const CVec2& point, float radius)
{
    return GetEndQuib<true>(point, radius);
}

template <typename TReaches>
[[gnu::always_inline]] inline uint32_t CQuibGrid::StrongestOfRange(const SSlotRange& range, uint32_t best,
                                                                   const CQuibFilterMasks& filter,
                                                                   TReaches&& reaches) const
{
    // Every test is free of side effects: the slot's first. The lists and the range's end in
    // locals, as the filter's calls would have them read again for every slot.
    const uint32_t* const order = m_StrengthSlots.data();
    const SQuibGridSlot* const slots = m_Slots.data();
    const uint32_t end = range.end;
    for (uint32_t i = range.begin; i < end; ++i)
    {
        // Quibs out of play, four at a time.
        while (end - i >= 4 && (slots[order[i]].targetable | slots[order[i + 1]].targetable |
                                slots[order[i + 2]].targetable | slots[order[i + 3]].targetable) == 0)
            i += 4;
        if (i == end)
            break;
        const uint32_t index = order[i];
        const SQuibGridSlot& slot = slots[index];
        if (!slot.targetable || !reaches(slot))
            continue;
        if (best != kNoSlot && !KeysCompare_StrengthThenDistance(m_SearchKeys[index], m_SearchKeys[best]))
            continue;
        if (PassesFilter(filter, index))
            return index;
    }
    return best;
}

CQuib* CQuibGrid::GetStrongestQuib(const CVec2& point, float radius)
{
    EnsureStrengthSlots();
    const CQuibFilterMasks filter(m_rpCurrentFilter);
    // The strongest acceptable of the large quibs, then the strongest of each cell that beats best.
    uint32_t best = kNoSlot;
    // A cell whose quibs are all weaker than best has none that beats it.
    auto mayHold = [&](int column, int row)
    { return best == kNoSlot || CellMayBeStronger(column, row, m_SearchKeys[best].rbe); };
    auto reaches = [&](const SQuibGridSlot& slot) { return IsInRange(slot, point, radius); };
    WalkSearchRanges<eWalkOrder::LargeFirst>(
        point, radius, mayHold, [&](const SSlotRange& range, bool) __attribute__((always_inline)) {
            best = StrongestOfRange(range, best, filter, reaches);
            return true;
        });
    return QuibOfSlot(best);
}

CQuib* CQuibGrid::GetClosestQuib(const CVec2& point, float radius)
{
    // Equal distances go to the quib met last; the hit addon widens the range only.
    return NearestInRange(point, radius, CQuibFilterMasks(m_rpCurrentFilter), [](const CQuib&) { return true; });
}

CQuib* CQuibGrid::GetFirstQuib()
{
    const CQuibFilterMasks filter(m_rpCurrentFilter);
    uint32_t best = kNoSlot;
    auto beats = [&](uint32_t slot)
    { return best == kNoSlot || KeysCompare_DistanceThenStrength(m_SearchKeys[slot], m_SearchKeys[best]); };
    for (int column = 0; column < kGridColumns; ++column)
    {
        for (int row = 0; row < kGridRows; ++row)
        {
            const SSlotRange& range = CellRange(column, row);
            for (uint32_t i = range.begin; i < range.end; ++i)
            {
                const SQuibGridSlot& slot = m_Slots[i];
                if (slot.quib == nullptr)
                    continue;
                if (!beats(i))
                    break;
                if (slot.targetable && PassesFilter(filter, i))
                {
                    best = i;
                    break;
                }
            }
        }
    }
    const SSlotRange& overflow = m_SlotRanges[kOverflowRange];
    for (uint32_t i = overflow.begin; i < overflow.end; ++i)
    {
        if (!m_Slots[i].targetable || !beats(i))
            continue;
        if (PassesFilter(filter, i))
            return m_Slots[i].quib;
    }
    return QuibOfSlot(best);
}

CQuib* CQuibGrid::GetStrongestQuib()
{
    EnsureStrengthSlots();
    const CQuibFilterMasks filter(m_rpCurrentFilter);
    auto everywhere = [](const SQuibGridSlot&) { return true; };
    uint32_t best = StrongestOfRange(m_SlotRanges[kOverflowRange], kNoSlot, filter, everywhere);
    for (int column = 0; column < kGridColumns; ++column)
    {
        for (int row = 0; row < kGridRows; ++row)
            best = StrongestOfRange(CellRange(column, row), best, filter, everywhere);
    }
    return QuibOfSlot(best);
}

CQuib* CQuibGrid::FindTargetInArc(uint32_t mode, const CVec2& point, float radius, float angle, float halfWidth)
{
    // Only the arc mode answers.
    if (mode != 256)
        return nullptr;
    m_QueryScratch.clear();
    GetQuibsInRange(m_QueryScratch, point, radius);

    // The arc's direction: the angle is measured from straight up.
    const float pi = std::numbers::pi_v<float>;
    const float direction = (angle - 90.0f) * pi / 180.0f;

    // The first quib inside the arc.
    for (CQuib* quib : m_QueryScratch)
    {
        float a = std::atan2(quib->GetXY().y - point.y, quib->GetXY().x - point.x);
        if (a < 0.0f)
            a += 2.0f * pi;
        const float d = WrapAngleDifference(a - direction);
        if (std::fabs(d) < halfWidth)
            return quib;
    }
    return nullptr;
}

namespace
{
// How a listing tests the filter: not at all, from the slot's keys alone, or reading the quib for
// the terms the keys do not hold.
enum class eListFilter
{
    None,
    Keys,
    Quib,
};
} // namespace

bool CQuibGrid::CellKeysAsRebuilt(int cell) const
{
    // Whatever changes a quib's distance or ground marks its cell's reach as moved.
    return !m_GridReach[static_cast<size_t>(cell)].moved;
}

bool CQuibGrid::PackCellStrengthKeys(int cell, const SSlotRange& range)
{
    if (!CellKeysAsRebuilt(cell))
        return false;
    SCellListing& listing = m_CellListings[static_cast<size_t>(cell)];
    if (!listing.strengthKeysPacked)
    {
        bool notANumber = false;
        const SQuibSearchKeys* const keys = m_SearchKeys.data();
        uint64_t* const packed = m_SlotStrengthKeys.data();
        // clang-format off
        _Pragma("GCC unroll 4")
        for (uint32_t i = range.begin; i < range.end; ++i)
        // clang-format on
        {
            packed[i] = PackStrengthThenDistance(keys[i].rbe, keys[i].distance);
            notANumber = notANumber | IsKeyOfNotANumber(packed[i]);
        }
        listing.strengthKeysPacked = true;
        listing.strengthKeyOfNotANumber = notANumber;
    }
    return true;
}

const CQuibGrid::SCellListing& CQuibGrid::GetCellListing(int cell, const SSlotRange& range)
{
    SCellListing& listing = m_CellListings[static_cast<size_t>(cell)];
    if (!listing.keysGathered)
    {
        uint32_t types = 0;
        bool underground = false;
        for (uint32_t i = range.begin; i < range.end; ++i)
        {
            types |= m_SearchKeys[i].type;
            underground = underground || m_SearchKeys[i].underground;
        }
        listing.types = types;
        listing.underground = underground;
        listing.keysGathered = true;
    }
    return listing;
}

template <class TItem>
[[gnu::always_inline]] inline bool CQuibGrid::ListInRange(std::vector<TItem>& list, const CVec2& point, float radius)
{
    // The range and target tests read the slot alone, and the filter's the slot's keys, so the
    // quibs are not touched unless the filter has terms the keys do not hold; the filter's terms
    // are gathered once for all the quibs in range. The quibs go behind what the list holds.
    const CQuibFilterMasks filter(m_rpCurrentFilter);
    const CQuibFilterMasks::SKeyExclusions exclusions = filter.GetKeyExclusions();
    // The items taken wait in a batch of the search's own and join the list a batch at a time:
    // the compiler cannot tell a write into the list from one into the slots or the point, so it
    // would read them again for every slot. The walk is inlined into the window's, so the batch
    // stays the search's own.
    constexpr size_t kBatch = 512 / sizeof(TItem);
    constexpr bool kKeyed = std::is_same_v<TItem, SStrengthKeyedQuib>;
    const CVec2 at = point;
    std::array<TItem, kBatch> batch;
    size_t batched = 0;
    const SQuibGridSlot* const slots = m_Slots.data();
    const SQuibSearchKeys* const keys = m_SearchKeys.data();
    const uint64_t* const packedKeys = m_SlotStrengthKeys.data();
    // A full batch joins the list in one copy: inserting keyed quibs, whose construction is not
    // trivial, would be a call (the listing's many walks keep it out of line) that copies them
    // one by one.
    auto appendBatch = [&]()
    {
        if constexpr (kKeyed)
        {
            const size_t size = list.size();
            list.resize(size + kBatch);
            std::memcpy(list.data() + size, batch.data(), sizeof(batch));
        }
        else
        {
            list.insert(list.end(), batch.begin(), batch.end());
        }
    };
    // A slot's item: its quib, with the strength key packed beside its keys or packed here.
    auto item = [&]<bool kPacked>(uint32_t i) __attribute__((always_inline))->TItem
    {
        if constexpr (!kKeyed)
            return slots[i].quib;
        else if constexpr (kPacked)
            return {packedKeys[i], slots[i].quib};
        else
            return {PackStrengthThenDistance(keys[i].rbe, keys[i].distance), slots[i].quib};
    };
    // A cell wholly in range spares each slot's range test, one whose quibs the filter's keys
    // cannot exclude (none of their types, no effect or ground term) the filter's, and one wholly
    // in range that the filter passes whole, all of whose slots hold a target, every test.
    // Otherwise every slot's item is written behind the batch and kept by
    // counting it when taken, so the tests of thousands of slots that go either way in no order
    // take no branch; a run of slots no longer than the batch's room leaves the batch's end to be
    // checked once a run. The tests are free of side effects and read the slot and its keys alone,
    // whatever the slot holds.
    auto listRange = [&]<eListFilter kFilter, bool kWhole, bool kEvery, bool kPacked>(const SSlotRange& range)
        __attribute__((always_inline))
    {
        for (uint32_t i = range.begin, end = range.end; i < end;)
        {
            const uint32_t runEnd = std::min(end, i + static_cast<uint32_t>(kBatch - batched));
            // The loop's own count and test cost about as much as a slot's item: unrolled.
            // clang-format off
            _Pragma("GCC unroll 8")
            for (; i < runEnd; ++i)
            // clang-format on
            {
                bool taken = true;
                if constexpr (!kEvery)
                {
                    const SQuibGridSlot& slot = slots[i];
                    taken = slot.targetable;
                    if constexpr (!kWhole)
                        taken = taken & IsInRange(slot, at, radius);
                    if constexpr (kFilter == eListFilter::Keys)
                        taken = taken & exclusions.Passes(keys[i]);
                    if constexpr (kFilter == eListFilter::Quib)
                        taken = taken && filter.Passes(keys[i], slot.quib);
                }
                batch[batched] = item.template operator()<kPacked>(i);
                batched += taken ? 1 : 0;
            }
            if (batched == kBatch)
            {
                appendBatch();
                batched = 0;
            }
        }
    };
    // Whether the filter's keys cannot exclude any quib of the cell: none of their types, none of
    // the effects it excludes, and no ground term unless none of them was underground at the
    // rebuild and none moved. The effects change within a step, so they are gathered afresh from
    // the slots' keys as the slots' own tests would read them: a filter that leaves out camouflage
    // then lists a cell with no camouflaged quib whole.
    auto passesCell = [&](int cell, const SSlotRange& range) __attribute__((always_inline))
    {
        const SCellListing& listing = GetCellListing(cell, range);
        if ((listing.types & exclusions.types) != 0 ||
            (exclusions.underground && (listing.underground || !CellKeysAsRebuilt(cell))))
            return false;
        if (exclusions.effects == 0)
            return true;
        uint64_t effects = 0;
        // Unrolled, as the slots' walk is.
        // clang-format off
        _Pragma("GCC unroll 4")
        for (uint32_t i = range.begin; i < range.end; ++i)
            effects |= keys[i].statusEffects;
        // clang-format on
        return (effects & exclusions.effects) == 0;
    };
    auto listCell = [&]<eListFilter kFilter, bool kPacked>(int cell, const SSlotRange& range)
        __attribute__((always_inline))
    {
        if (!CellWhollyInRange(cell, at, radius))
        {
            listRange.template operator()<kFilter, false, false, kPacked>(range);
            return;
        }
        if constexpr (kFilter == eListFilter::None)
        {
            if (m_GridReach[static_cast<size_t>(cell)].targets == range.end - range.begin)
            {
                listRange.template operator()<kFilter, true, true, kPacked>(range);
                return;
            }
        }
        listRange.template operator()<kFilter, true, false, kPacked>(range);
    };
    auto listFilteredCell = [&]<eListFilter kFilter, bool kPacked>(int cell, const SSlotRange& range)
        __attribute__((always_inline))
    {
        if constexpr (kFilter == eListFilter::Keys)
        {
            if (passesCell(cell, range))
            {
                listCell.template operator()<eListFilter::None, kPacked>(cell, range);
                return;
            }
        }
        listCell.template operator()<kFilter, kPacked>(cell, range);
    };
    // Whether a range walked has a slot whose distance is not a number: a packed cell knows, the
    // others' distances are read.
    bool notANumber = false;
    auto noteNotANumber = [&](const SSlotRange& range) __attribute__((always_inline))
    {
        if constexpr (kKeyed)
        {
            for (uint32_t i = range.begin; i < range.end; ++i)
                notANumber = notANumber || std::isnan(keys[i].distance);
        }
    };
    auto listWindow = [&]<eListFilter kFilter>() __attribute__((always_inline))
    {
        WalkSearchRanges<eWalkOrder::CellsFirst>(
            point, radius, kEveryCell, [&](const SSlotRange& range, bool large) __attribute__((always_inline)) {
                const int cell = RangeIndex(range);
                if (large)
                {
                    listRange.template operator()<kFilter, false, false, false>(range);
                    noteNotANumber(range);
                }
                else if (kKeyed && PackCellStrengthKeys(cell, range))
                {
                    listFilteredCell.template operator()<kFilter, true>(cell, range);
                    notANumber = notANumber || m_CellListings[static_cast<size_t>(cell)].strengthKeyOfNotANumber;
                }
                else
                {
                    listFilteredCell.template operator()<kFilter, false>(cell, range);
                    noteNotANumber(range);
                }
                return true;
            });
    };
    if (filter.PassesEveryQuib())
        listWindow.template operator()<eListFilter::None>();
    else if (filter.ExcludeByKeysAlone())
        listWindow.template operator()<eListFilter::Keys>();
    else
        listWindow.template operator()<eListFilter::Quib>();
    // One at a time: most listings end with a few items, which a call to copy them costs more than.
    for (size_t i = 0; i < batched; ++i)
        list.push_back(batch[i]);
    return notANumber;
}

void CQuibGrid::GetQuibsInRange(std::vector<CQuib*>& list, const CVec2& point, float radius)
{
    ListInRange(list, point, radius);
}

bool CQuibGrid::GetStrengthKeyedInRange(std::vector<SStrengthKeyedQuib>& list, const CVec2& point, float radius)
{
    // The key is packed from the slot's keys, which hold the definition's RBE and the current
    // distance, so ordering the list later reads no quib: once a cell's, while its quibs stay where
    // the rebuild left them, for the many listings of a step that read it. A distance that is not a
    // number is told from the keys of the quibs taken, once listed, and only when a range walked
    // holds one: most listings walk none, and the pass would read every item again.
    const size_t first = list.size();
    if (!ListInRange(list, point, radius))
        return true;
    return std::none_of(list.begin() + static_cast<std::ptrdiff_t>(first), list.end(),
                        [](const SStrengthKeyedQuib& keyed) { return IsKeyOfNotANumber(keyed.key); });
}

CQuib* CQuibGrid::FindLastInRange(const CVec2& point, float radius, const IQuibAcceptor& accept)
{
    // The listing's order reversed: the large quibs, then the columns, rows and slots backwards.
    // The listing's tests, each free of side effects, so the order they run in does not matter.
    const CQuibFilterMasks filter(m_rpCurrentFilter);
    CQuib* taken = nullptr;
    WalkSearchRanges<eWalkOrder::Backwards>(
        point, radius, kEveryCell, [&](const SSlotRange& range, bool) __attribute__((always_inline)) {
            for (uint32_t i = range.end; i-- > range.begin;)
            {
                const SQuibGridSlot& slot = m_Slots[i];
                if (slot.targetable && IsInRange(slot, point, radius) && PassesFilter(filter, i) &&
                    accept.Accepts(*slot.quib))
                {
                    taken = slot.quib;
                    return false;
                }
            }
            return true;
        });
    return taken;
}

namespace
{
constexpr uint32_t kPreferFirst = 1;
constexpr uint32_t kPreferLast = 2;
constexpr uint32_t kPreferClose = 4;
constexpr uint32_t kPreferStrong = 8;

// The running choice of a seeker's search: a later quib wins ties, as in one pass over the list.
struct SPreferredQuib
{
    explicit SPreferredQuib(uint32_t mode) : mode(mode), best(mode == kPreferFirst ? -1.0f : 1e37f) {}

    // Whether the quib's value would take the choice (it may still be refused).
    bool WouldWin(const SQuibSearchKeys& keys) const
    {
        switch (mode)
        {
        case kPreferFirst:
            return keys.distance >= best;
        case kPreferLast:
            return keys.distance <= best;
        default:
            return keys.rbe >= bestRBE;
        }
    }

    void Take(const SQuibGridSlot& slot, const SQuibSearchKeys& keys)
    {
        chosen = slot.quib;
        if (mode == kPreferStrong)
            bestRBE = keys.rbe;
        else
            best = keys.distance;
    }

    uint32_t mode;
    float best;
    uint32_t bestRBE = 0;
    CQuib* chosen = nullptr;
};
} // namespace

CQuib* CQuibGrid::FindPreferredInRange(uint32_t mode, const CVec2& point, float radius, const IQuibAcceptor& accept)
{
    return FindPreferredInRange(mode, point, radius, CQuibFilterMasks(m_rpCurrentFilter), accept);
}

CQuib* CQuibGrid::FindPreferredInRange(uint32_t mode, const CVec2& point, float radius, const CQuibFilterMasks& filter,
                                       const IQuibAcceptor& accept)
{
    if (mode != kPreferFirst && mode != kPreferLast && mode != kPreferClose && mode != kPreferStrong)
        return nullptr;
    // The nearest reads the places alone, which stay current: it needs no order of the lists.
    if (mode == kPreferClose)
        return NearestInRange(point, radius, filter, [&](const CQuib& quib) { return accept.Accepts(quib); });
    if (mode == kPreferStrong)
        EnsureStrengthSlots();
    // Only the list orders of this rebuild let a walk stop early: a distance moved since (or one
    // that is not a number) leaves the pass over every quib in reach. The mode and the order are
    // fixed for the walk, so each pair has a walk of its own with no choice left inside it.
    auto search = [&]<uint32_t kMode, bool kOrdered>() -> CQuib*
    {
        SPreferredQuib choice(kMode);
        // Every test is free of side effects, so the order they run in does not matter. The
        // values and the filter's fields come from the slot's keys: the acceptor alone reads the
        // quib, of the slots that pass the rest.
        auto qualifies = [&](uint32_t index) __attribute__((always_inline))
        {
            const SQuibGridSlot& slot = m_Slots[index];
            return slot.targetable && IsInRange(slot, point, radius) && PassesFilter(filter, index) &&
                   accept.Accepts(*slot.quib);
        };
        // The values are the keys', which the slot's tests spare reading.
        auto consider = [&](uint32_t index) __attribute__((always_inline))
        {
            const SQuibGridSlot& slot = m_Slots[index];
            const SQuibSearchKeys& keys = m_SearchKeys[index];
            if (slot.targetable && IsInRange(slot, point, radius) && choice.WouldWin(keys) &&
                PassesFilter(filter, index) && accept.Accepts(*slot.quib))
                choice.Take(slot, keys);
        };
        // Whether a quib of the cell may take the choice, from the ends of its lists at the rebuild:
        // a cell that cannot is passed over unread.
        auto mayWin = [&](int column, int row) __attribute__((always_inline))
        {
            if (!kOrdered)
                return true;
            switch (kMode)
            {
            case kPreferFirst:
                return CellMayComeFirst(column, row, choice.best);
            case kPreferLast:
                return CellMayComeLast(column, row, choice.best);
            default:
                return CellMayBeStronger(column, row, choice.bestRBE);
            }
        };
        auto visit = [&](const SSlotRange& range, bool large) __attribute__((always_inline))
        {
            if (!kOrdered || large)
            {
                for (uint32_t i = range.begin; i < range.end; ++i)
                    consider(i);
                return true;
            }
            switch (kMode)
            {
            case kPreferFirst:
                // Furthest first, in runs of equal distance: the last of a run that qualifies wins
                // it, and past a run behind the choice none of the cell can win.
                for (uint32_t i = range.begin; i < range.end;)
                {
                    if (m_Slots[i].quib == nullptr)
                    {
                        ++i;
                        continue;
                    }
                    if (m_SearchKeys[i].distance < choice.best)
                        break;
                    const uint32_t after = GetDistanceRunEnd(i);
                    // A crowd out of range holds no quib that qualifies; one whose first quib is in
                    // range is not out of range, and is not looked at.
                    if (!IsInRange(m_Slots[i], point, radius))
                    {
                        const SCrowd* crowd = GetCrowdPlace(RangeIndex(range), i, after);
                        if (crowd != nullptr && IsCrowdOutOfRange(*crowd, m_Slots[i].position, point, radius))
                        {
                            i = after;
                            continue;
                        }
                    }
                    for (uint32_t back = after; back != i;)
                    {
                        --back;
                        if (qualifies(back))
                        {
                            choice.Take(m_Slots[back], m_SearchKeys[back]);
                            break;
                        }
                    }
                    i = after;
                }
                break;
            case kPreferLast:
                // From the back: the first taken wins the cell, as the quibs before it in the list
                // are further along or lose the tie.
                for (uint32_t i = range.end; i-- > range.begin;)
                {
                    if (m_Slots[i].quib == nullptr)
                        continue;
                    if (m_SearchKeys[i].distance > choice.best)
                        break;
                    if (qualifies(i))
                    {
                        choice.Take(m_Slots[i], m_SearchKeys[i]);
                        break;
                    }
                }
                break;
            default:
                // The strength list keeps the distance list's order among equal RBE.
                for (uint32_t i = range.begin; i < range.end; ++i)
                {
                    const uint32_t index = m_StrengthSlots[i];
                    if (m_Slots[index].quib == nullptr)
                        continue;
                    if (m_SearchKeys[index].rbe < choice.bestRBE)
                        break;
                    consider(index);
                }
                break;
            }
            return true;
        };
        WalkSearchRanges<eWalkOrder::CellsFirst>(point, radius, mayWin, visit);
        return choice.chosen;
    };
    if (m_bDistanceOrderStale)
    {
        switch (mode)
        {
        case kPreferFirst:
            return search.template operator()<kPreferFirst, false>();
        case kPreferLast:
            return search.template operator()<kPreferLast, false>();
        default:
            return search.template operator()<kPreferStrong, false>();
        }
    }
    switch (mode)
    {
    case kPreferFirst:
        return search.template operator()<kPreferFirst, true>();
    case kPreferLast:
        return search.template operator()<kPreferLast, true>();
    default:
        return search.template operator()<kPreferStrong, true>();
    }
}

void CQuibGrid::ForgetDistanceRuns()
{
    m_DistanceRunCount = 0;
    m_bDistanceRunsPending = false;
}

[[gnu::always_inline]] inline uint32_t CQuibGrid::GetDistanceRunEnd(uint32_t first) const
{
    // The run's last quib, noted for the rebuild; one that left the grid since ends the run at
    // the next slot instead.
    if (m_bDistanceRunsPending)
        NoteDistanceRuns();
    if (first < m_DistanceRunCount)
    {
        const uint32_t last = m_DistanceRunLast[first];
        if (m_Slots[last].quib != nullptr)
            return last + 1;
    }
    return first + 1;
}

void CQuibGrid::NoteDistanceRuns() const
{
    m_bDistanceRunsPending = false;
    // Backwards through each cell's slots, which hold its quibs in the rebuild's order: a quib
    // followed in its cell by one of equal distance shares that one's run end. The large quibs'
    // range is in no distance order: each of them is a run of its own. What a search learnt of the
    // runs' places before holds no more.
    StartDistanceRuns();
    for (const int cell : m_UsedCells)
        NoteDistanceRunsOf(m_SlotRanges[static_cast<size_t>(cell)]);
    NoteDistanceRunsOf(m_SlotRanges[kOverflowRange], false);
}

void CQuibGrid::StartDistanceRuns() const
{
    // Grown only: every slot's run is noted before it is read.
    if (m_DistanceRunLast.size() < m_Slots.size())
        m_DistanceRunLast.resize(m_Slots.size());
    m_DistanceRunCount = m_Slots.size();
    if (m_Crowds.size() < m_Slots.size())
    {
        MakeRoomFourfold(m_Crowds, m_Slots.capacity());
        m_Crowds.resize(m_Slots.size());
    }
    // A stamp that comes round again would take a crowd looked at that many rebuilds ago.
    if (++m_CrowdStamp == 0)
    {
        for (SCrowd& crowd : m_Crowds)
            crowd.stamp = 0;
        m_CrowdStamp = 1;
    }
}

const CQuibGrid::SCrowd* CQuibGrid::LookAtCrowd(int cell, uint32_t first, uint32_t end) const
{
    // The places are the rebuild's only while none of the cell's quibs moved; a slot emptied since
    // keeps its place, and is never taken. A run cut short by a quib that left is not the one
    // looked at.
    if (!CellKeysAsRebuilt(cell) || m_DistanceRunLast[first] + 1 != end)
        return nullptr;
    SCrowd& crowd = m_Crowds[first];
    if (crowd.stamp != m_CrowdStamp)
    {
        // Every slot read, without a branch a crowd's places or addons could mislead. An addon
        // below zero or not a number leaves the reach unknown, which a most of not a number says.
        const SQuibGridSlot* const slots = m_Slots.data();
        const CVec2 place = slots[first].position;
        bool one = true;
        bool known = true;
        float most = 0.0f;
        for (uint32_t i = first; i < end; ++i)
        {
            const SQuibGridSlot& slot = slots[i];
            one &= (slot.position.x == place.x) & (slot.position.y == place.y);
            known &= slot.hitAddon >= 0.0f;
            most = slot.hitAddon > most ? slot.hitAddon : most;
        }
        crowd = {m_CrowdStamp, one, known ? most : std::numeric_limits<float>::quiet_NaN()};
    }
    return crowd.onePlace ? &crowd : nullptr;
}

bool CQuibGrid::IsCrowdOutOfRange(const SCrowd& crowd, const CVec2& place, const CVec2& point, float radius)
{
    // IsInRange of the place with the greatest addon: with no addon nor the radius below zero, no
    // quib of the crowd reaches further, as rounding keeps the order of exact values. A radius or a
    // place that is not a number takes no quib, and is out of range here too.
    if (std::isnan(crowd.mostHitAddon) || radius < 0.0f)
        return false;
    const float dx = place.x - point.x;
    const float dy = place.y - point.y;
    const float reach = crowd.mostHitAddon + radius;
    return !(reach * reach >= dx * dx + dy * dy);
}

std::vector<const CQuib*> CQuibGrid::ListDistanceRange(size_t range) const
{
    std::vector<const CQuib*> list;
    for (uint32_t i = m_SlotRanges[range].begin; i < m_SlotRanges[range].end; ++i)
    {
        if (m_Slots[i].quib != nullptr)
            list.push_back(m_Slots[i].quib);
    }
    return list;
}

std::vector<const CQuib*> CQuibGrid::ListStrengthRange(size_t range) const
{
    EnsureStrengthSlots();
    std::vector<const CQuib*> list;
    for (uint32_t i = m_SlotRanges[range].begin; i < m_SlotRanges[range].end; ++i)
    {
        if (const CQuib* quib = m_Slots[m_StrengthSlots[i]].quib)
            list.push_back(quib);
    }
    return list;
}

std::vector<const CQuib*> CQuibGrid::GetDistanceList(int column, int row) const
{
    return ListDistanceRange(static_cast<size_t>(Index(column, row)));
}

std::vector<const CQuib*> CQuibGrid::GetStrengthList(int column, int row) const
{
    return ListStrengthRange(static_cast<size_t>(Index(column, row)));
}

std::vector<const CQuib*> CQuibGrid::GetDistanceOverflow() const
{
    return ListDistanceRange(kOverflowRange);
}

std::vector<const CQuib*> CQuibGrid::GetStrengthOverflow() const
{
    return ListStrengthRange(kOverflowRange);
}

// Each step is the one of TouchingLanes' comparisons of squares (from the point, and from the
// movement's middle) on the block's nearest place and largest radius, and rounding keeps the
// order of the exact values, so a block found out of reach holds no slot that the comparisons
// would keep. A point that is not a number makes the distance one, which compares as in reach.
// Four blocks at once where the processor has them, by the same float operations (std::max(a, b)
// is the packed maximum of b and a, which answers a when either is no number).
[[gnu::always_inline]] inline uint32_t CQuibGrid::TouchableBlocks(const SCollisionBlockGroup& group,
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
[[gnu::noinline]] uint32_t CQuibGrid::NextTouchableGroup(const SCollisionBlockGroup* groups,
                                                         const SCollisionBlockGroup* groupBoxes, uint32_t first,
                                                         uint32_t last, const SBlockProbe& probe, uint32_t& touchable)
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

void CQuibGrid::LayOutCollisionBlocks()
{
    // The cells' areas mark moves from here on; the blocks wait for a projectile to need them.
    for (const int cell : m_UsedCells)
    {
        m_GridReach[static_cast<size_t>(cell)].moved = false;
        m_CellBlocksPending[static_cast<size_t>(cell)] = true;
    }
    constexpr size_t kGroupSlots = kCollisionBlock * kBlocksInGroup;
    m_CollisionBlocks.resize((m_Slots.size() + kGroupSlots - 1) / kGroupSlots);
    m_CollisionGroupBoxes.resize((m_CollisionBlocks.size() + kBlocksInGroup - 1) / kBlocksInGroup);
}

void CQuibGrid::LayOutCollisionBlocks(const SSlotRange& range)
{
    // Every block the range shares a slot with, whole: a block may hold slots of the cells beside
    // it, which only widen its box. Their slots may have moved since the rebuild, but only the
    // slots of this cell, which have not, are passed over by the box.
    if (range.begin == range.end)
        return;
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const size_t count = m_Slots.size();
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
                __m128 x = _mm_loadu_ps(&m_Slots[i].position.x);
                __m128 y = _mm_loadu_ps(&m_Slots[i + 1].position.x);
                __m128 slotRadius = _mm_loadu_ps(&m_Slots[i + 2].position.x);
                __m128 addon = _mm_loadu_ps(&m_Slots[i + 3].position.x);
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
            const SQuibGridSlot& slot = m_Slots[i];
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

void CQuibGrid::HandleCollision(CProjectile* projectile)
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

void CQuibGrid::HandleCollisionNearTargets(CProjectile* projectile, CVec2 start)
{
    // The rows near targets, for the projectiles after this one to be settled from their cells.
    if (m_bTargetRowsGained)
        SumNearTargetRows();
    // A cheaper window at least as wide as the scan's tells whether any target is near.
    if (!MayHoldTargetAround(start, projectile->m_Radius))
        return;
    const SWindow window = GetWindow(start, projectile->m_Radius);
    const uint32_t usedColumns = window.usedColumns;
    const SSlotRange& large = m_SlotRanges[kOverflowRange];
    bool holdsTarget = large.begin != large.end;
    for (uint32_t columns = usedColumns; columns != 0 && !holdsTarget; columns &= columns - 1)
        holdsTarget = TargetRowsInWindow(std::countr_zero(columns), window) != 0;
    if (!holdsTarget)
        return;
    ScanForCollisions(projectile, start, window);
}

void CQuibGrid::ScanForCollisions(CProjectile* projectile, CVec2 start, const SWindow& window)
{
    const uint32_t usedColumns = window.usedColumns;
    const SSlotRange& large = m_SlotRanges[kOverflowRange];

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
    const uint32_t slotCount = static_cast<uint32_t>(m_Slots.size());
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
                uint32_t lanes = TouchingLanes(&m_Slots[i], count, i + 4 <= slotCount, probe);
                uint32_t next = i + count;
                while (lanes != 0)
                {
                    const uint32_t index = i + static_cast<uint32_t>(std::countr_zero(lanes));
                    lanes &= lanes - 1;
                    // The slot's copy settles the quibs out of play without reading them.
                    const SQuibGridSlot& slot = m_Slots[index];
                    if (!slot.targetable || !CollideWith(projectile, m_SearchKeys[index], *slot.quib))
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
        uint32_t rows = TargetRowsInWindow(column, window);
        while (rows != 0)
        {
            const int row = std::countr_zero(rows);
            if (CellCanBeTouched(column, row, probe.at, reach))
            {
                const size_t cell = static_cast<size_t>(Index(column, row));
                const SQuibGridReach& area = m_GridReach[cell];
                if (!area.moved && m_CellBlocksPending[cell])
                {
                    m_CellBlocksPending[cell] = false;
                    LayOutCollisionBlocks(m_SlotRanges[cell]);
                }
                if (!collideWithRange(m_SlotRanges[cell], &area))
                    return;
            }
            rows = TargetRowsInWindow(column, window) & ~((2u << row) - 1u);
        }
    }
    // The large quibs move without marking a cell.
    if (large.begin != large.end)
        collideWithRange(large, nullptr);
}

bool CQuibGrid::CollideWith(CProjectile* projectile, const SQuibSearchKeys& keys, CQuib& quib)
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
