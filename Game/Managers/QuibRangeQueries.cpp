#include "Game/Managers/QuibRangeQueries.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

#include "Framework/NewFramework/Utilities/RoomyGrowth.h"
#include "Game/Objects/Weapons/QuibFilterFlags.h"

namespace
{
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

// Whether a packed key stands for a distance that is not a number: every number's bits, the
// infinities' included, turn into those from -infinity's (0x007FFFFF) to +infinity's (0xFF800000),
// and the bits of a distance that is not a number into those outside.
bool IsKeyOfNotANumber(uint64_t key)
{
    const uint32_t ordered = static_cast<uint32_t>(key);
    return ordered > 0xFF800000u || ordered < 0x007FFFFFu;
}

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

// How a listing tests the filter: not at all, from the slot's keys alone, or reading the quib for
// the terms the keys do not hold.
enum class eListFilter
{
    None,
    Keys,
    Quib,
};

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

CQuibRangeQueries::CQuibRangeQueries(const CQuibGridStore& store, const CQuibTargetingFilter* const& currentFilter)
    : m_Search(store), m_rpCurrentFilter(currentFilter)
{
}

void CQuibRangeQueries::ForgetCellListings()
{
    for (const int cell : Store().UsedCells())
        m_CellListings[static_cast<size_t>(cell)] = SCellListing();
    MakeRoomFourfold(m_SlotStrengthKeys, Store().SlotRoom());
}

void CQuibRangeQueries::NoteRebuilt()
{
    // Packed cell by cell, each key written before it is read: the keys only grow.
    const size_t slots = Store().Slots().size();
    if (m_SlotStrengthKeys.size() < slots)
        m_SlotStrengthKeys.resize(slots);
}

template <typename TAccepts>
[[gnu::always_inline]] inline CQuib* CQuibRangeQueries::NearestInRange(const CVec2& point, float radius,
                                                                       const CQuibFilterMasks& filter,
                                                                       TAccepts&& accepts) const
{
    // Equal distances go to the quib met last. A cell none of whose places comes nearer than the
    // choice so far, nor as near, holds no quib that takes it. Every test is free of side effects:
    // the slot's first, which settles most slots without the others.
    float best = 1e37f;
    CQuib* chosen = nullptr;
    auto mayHold = [&](int column, int row) __attribute__((always_inline))
    {
        return !(m_Search.NearestSquaredInCell(CQuibGridStore::Index(column, row), point) > best);
    };
    // The point, the slots and the range's end in locals: the acceptor is a call the compiler
    // cannot see into, so it would read them again for every slot.
    const CVec2 at = point;
    m_Search.WalkSearchRanges<eWalkOrder::CellsFirst>(
        point, radius, mayHold, [&](const SSlotRange& range, bool large) __attribute__((always_inline)) {
            const SQuibGridSlot* const slots = Store().Slots().data();
            auto takes = [&](uint32_t i) __attribute__((always_inline))
            {
                const SQuibGridSlot& slot = slots[i];
                return slot.targetable && CQuibGridSearch::IsInRange(slot, at, radius) && PassesFilter(filter, i) &&
                       accepts(*slot.quib);
            };
            for (uint32_t i = range.begin, end = range.end; i < end;)
            {
                // A crowd at one place is at one distance from the point: the last of it taken would
                // end the walk through it as the choice.
                const uint32_t after = large ? i + 1 : GetDistanceRunEnd(i);
                const CQuibDistanceRuns::SCrowd* crowd =
                    large ? nullptr : Store().DistanceRuns().GetCrowdPlace(Store().RangeIndex(range), i, after);
                if (crowd != nullptr)
                {
                    const float distanceSquared = QuibGridWalk::SquaredDistanceTo(slots[i].position, at);
                    if (distanceSquared <= best &&
                        !CQuibDistanceRuns::IsCrowdOutOfRange(*crowd, slots[i].position, at, radius))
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
                    const float distanceSquared = QuibGridWalk::SquaredDistanceTo(slots[i].position, at);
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

CQuib* CQuibRangeQueries::FindTarget(uint32_t mode, const CVec2& point, float radius)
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

template <bool kLast> CQuib* CQuibRangeQueries::GetEndQuib(const CVec2& point, float radius)
{
    // The end quib of each cell that is acceptable, then the first of the large quibs that beats
    // it. A cell's walk, from its end, stops where it cannot beat best.
    const CQuibFilterMasks filter(m_rpCurrentFilter);
    uint32_t best = kNoSlot;
    auto beats = [&](uint32_t slot)
    {
        return best == kNoSlot ||
               KeysCompare_DistanceThenStrength(Store().SearchKeys()[slot], Store().SearchKeys()[best]) != kLast;
    };
    // A cell whose end quib at the rebuild was beyond best is passed over.
    auto mayHold = [&](int column, int row)
    {
        if (best == kNoSlot || Store().IsDistanceOrderStale())
            return true;
        const float distance = Store().SearchKeys()[best].distance;
        return kLast ? Store().CellMayComeLast(column, row, distance) : Store().CellMayComeFirst(column, row, distance);
    };
    m_Search.WalkSearchRanges<eWalkOrder::CellsFirst>(
        point, radius, mayHold, [&](const SSlotRange& range, bool large) __attribute__((always_inline)) {
            // Before any choice every quib beats it: a cell's end quib that qualifies is taken, and
            // an emptied slot is no target.
            if (best == kNoSlot && !large)
            {
                const SQuibGridSlot* const slots = Store().Slots().data();
                const uint32_t begin = range.begin;
                const uint32_t end = range.end;
                if constexpr (kLast)
                {
                    for (uint32_t index = end; index-- > begin;)
                    {
                        if (slots[index].targetable && CQuibGridSearch::IsInRange(slots[index], point, radius) &&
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
                    if (CQuibGridSearch::IsInRange(slots[index], point, radius) && PassesFilter(filter, index))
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
                const SQuibGridSlot& slot = Store().Slots()[index];
                if (slot.quib == nullptr)
                    continue;
                if (!beats(index))
                {
                    if (large)
                        continue;
                    break;
                }
                if (slot.targetable && CQuibGridSearch::IsInRange(slot, point, radius) && PassesFilter(filter, index))
                {
                    best = index;
                    return !large;
                }
            }
            return true;
        });
    return Store().QuibOfSlot(best);
}

CQuib* CQuibRangeQueries::GetFirstQuib(const CVec2& point, float radius)
{
    return GetEndQuib<false>(point, radius);
}

CQuib* CQuibRangeQueries::GetLastQuib(const CVec2& point, float radius)
{
    return GetEndQuib<true>(point, radius);
}

template <typename TReaches>
[[gnu::always_inline]] inline uint32_t CQuibRangeQueries::StrongestOfRange(const SSlotRange& range, uint32_t best,
                                                                           const CQuibFilterMasks& filter,
                                                                           TReaches&& reaches) const
{
    // Every test is free of side effects: the slot's first. The lists and the range's end in
    // locals, as the filter's calls would have them read again for every slot.
    const uint32_t* const order = Store().StrengthSlots().data();
    const SQuibGridSlot* const slots = Store().Slots().data();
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
        if (best != kNoSlot &&
            !KeysCompare_StrengthThenDistance(Store().SearchKeys()[index], Store().SearchKeys()[best]))
            continue;
        if (PassesFilter(filter, index))
            return index;
    }
    return best;
}

CQuib* CQuibRangeQueries::GetStrongestQuib(const CVec2& point, float radius)
{
    Store().EnsureStrengthSlots();
    const CQuibFilterMasks filter(m_rpCurrentFilter);
    // The strongest acceptable of the large quibs, then the strongest of each cell that beats best.
    uint32_t best = kNoSlot;
    // A cell whose quibs are all weaker than best has none that beats it.
    auto mayHold = [&](int column, int row)
    { return best == kNoSlot || Store().CellMayBeStronger(column, row, Store().SearchKeys()[best].rbe); };
    auto reaches = [&](const SQuibGridSlot& slot) { return CQuibGridSearch::IsInRange(slot, point, radius); };
    m_Search.WalkSearchRanges<eWalkOrder::LargeFirst>(
        point, radius, mayHold, [&](const SSlotRange& range, bool) __attribute__((always_inline)) {
            best = StrongestOfRange(range, best, filter, reaches);
            return true;
        });
    return Store().QuibOfSlot(best);
}

CQuib* CQuibRangeQueries::GetClosestQuib(const CVec2& point, float radius)
{
    // Equal distances go to the quib met last; the hit addon widens the range only.
    return NearestInRange(point, radius, CQuibFilterMasks(m_rpCurrentFilter), [](const CQuib&) { return true; });
}

CQuib* CQuibRangeQueries::GetFirstQuib()
{
    const CQuibFilterMasks filter(m_rpCurrentFilter);
    uint32_t best = kNoSlot;
    auto beats = [&](uint32_t slot) {
        return best == kNoSlot ||
               KeysCompare_DistanceThenStrength(Store().SearchKeys()[slot], Store().SearchKeys()[best]);
    };
    for (int column = 0; column < kGridColumns; ++column)
    {
        for (int row = 0; row < kGridRows; ++row)
        {
            const SSlotRange& range = Store().CellRange(column, row);
            for (uint32_t i = range.begin; i < range.end; ++i)
            {
                const SQuibGridSlot& slot = Store().Slots()[i];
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
    const SSlotRange& overflow = Store().SlotRanges()[kOverflowRange];
    for (uint32_t i = overflow.begin; i < overflow.end; ++i)
    {
        if (!Store().Slots()[i].targetable || !beats(i))
            continue;
        if (PassesFilter(filter, i))
            return Store().Slots()[i].quib;
    }
    return Store().QuibOfSlot(best);
}

CQuib* CQuibRangeQueries::GetStrongestQuib()
{
    Store().EnsureStrengthSlots();
    const CQuibFilterMasks filter(m_rpCurrentFilter);
    auto everywhere = [](const SQuibGridSlot&) { return true; };
    uint32_t best = StrongestOfRange(Store().SlotRanges()[kOverflowRange], kNoSlot, filter, everywhere);
    for (int column = 0; column < kGridColumns; ++column)
    {
        for (int row = 0; row < kGridRows; ++row)
            best = StrongestOfRange(Store().CellRange(column, row), best, filter, everywhere);
    }
    return Store().QuibOfSlot(best);
}

CQuib* CQuibRangeQueries::FindTargetInArc(uint32_t mode, const CVec2& point, float radius, float angle, float halfWidth)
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

bool CQuibRangeQueries::PackCellStrengthKeys(int cell, const SSlotRange& range)
{
    if (!Store().CellKeysAsRebuilt(cell))
        return false;
    SCellListing& listing = m_CellListings[static_cast<size_t>(cell)];
    if (!listing.strengthKeysPacked)
    {
        bool notANumber = false;
        const SQuibSearchKeys* const keys = Store().SearchKeys().data();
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

const CQuibRangeQueries::SCellListing& CQuibRangeQueries::GetCellListing(int cell, const SSlotRange& range)
{
    SCellListing& listing = m_CellListings[static_cast<size_t>(cell)];
    if (!listing.keysGathered)
    {
        uint32_t types = 0;
        bool underground = false;
        for (uint32_t i = range.begin; i < range.end; ++i)
        {
            types |= Store().SearchKeys()[i].type;
            underground = underground || Store().SearchKeys()[i].underground;
        }
        listing.types = types;
        listing.underground = underground;
        listing.keysGathered = true;
    }
    return listing;
}

template <class TItem>
[[gnu::always_inline]] inline bool CQuibRangeQueries::ListInRange(std::vector<TItem>& list, const CVec2& point,
                                                                  float radius)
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
    const SQuibGridSlot* const slots = Store().Slots().data();
    const SQuibSearchKeys* const keys = Store().SearchKeys().data();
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
                        taken = taken & CQuibGridSearch::IsInRange(slot, at, radius);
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
            (exclusions.underground && (listing.underground || !Store().CellKeysAsRebuilt(cell))))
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
        if (!m_Search.CellWhollyInRange(cell, at, radius))
        {
            listRange.template operator()<kFilter, false, false, kPacked>(range);
            return;
        }
        if constexpr (kFilter == eListFilter::None)
        {
            if (Store().GridReach()[static_cast<size_t>(cell)].targets == range.end - range.begin)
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
        m_Search.WalkSearchRanges<eWalkOrder::CellsFirst>(
            point, radius,
            QuibGridWalk::kEveryCell, [&](const SSlotRange& range, bool large) __attribute__((always_inline)) {
                const int cell = Store().RangeIndex(range);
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

void CQuibRangeQueries::GetQuibsInRange(std::vector<CQuib*>& list, const CVec2& point, float radius)
{
    ListInRange(list, point, radius);
}

bool CQuibRangeQueries::GetStrengthKeyedInRange(std::vector<SStrengthKeyedQuib>& list, const CVec2& point, float radius)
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

CQuib* CQuibRangeQueries::FindLastInRange(const CVec2& point, float radius, const IQuibAcceptor& accept)
{
    // The listing's order reversed: the large quibs, then the columns, rows and slots backwards.
    // The listing's tests, each free of side effects, so the order they run in does not matter.
    const CQuibFilterMasks filter(m_rpCurrentFilter);
    CQuib* taken = nullptr;
    m_Search.WalkSearchRanges<eWalkOrder::Backwards>(
        point, radius, QuibGridWalk::kEveryCell, [&](const SSlotRange& range, bool) __attribute__((always_inline)) {
            for (uint32_t i = range.end; i-- > range.begin;)
            {
                const SQuibGridSlot& slot = Store().Slots()[i];
                if (slot.targetable && CQuibGridSearch::IsInRange(slot, point, radius) && PassesFilter(filter, i) &&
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

CQuib* CQuibRangeQueries::FindPreferredInRange(uint32_t mode, const CVec2& point, float radius,
                                               const IQuibAcceptor& accept)
{
    return FindPreferredInRange(mode, point, radius, CQuibFilterMasks(m_rpCurrentFilter), accept);
}

CQuib* CQuibRangeQueries::FindPreferredInRange(uint32_t mode, const CVec2& point, float radius,
                                               const CQuibFilterMasks& filter, const IQuibAcceptor& accept)
{
    if (mode != kPreferFirst && mode != kPreferLast && mode != kPreferClose && mode != kPreferStrong)
        return nullptr;
    // The nearest reads the places alone, which stay current: it needs no order of the lists.
    if (mode == kPreferClose)
        return NearestInRange(point, radius, filter, [&](const CQuib& quib) { return accept.Accepts(quib); });
    if (mode == kPreferStrong)
        Store().EnsureStrengthSlots();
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
            const SQuibGridSlot& slot = Store().Slots()[index];
            return slot.targetable && CQuibGridSearch::IsInRange(slot, point, radius) && PassesFilter(filter, index) &&
                   accept.Accepts(*slot.quib);
        };
        // The values are the keys', which the slot's tests spare reading.
        auto consider = [&](uint32_t index) __attribute__((always_inline))
        {
            const SQuibGridSlot& slot = Store().Slots()[index];
            const SQuibSearchKeys& keys = Store().SearchKeys()[index];
            if (slot.targetable && CQuibGridSearch::IsInRange(slot, point, radius) && choice.WouldWin(keys) &&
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
                return Store().CellMayComeFirst(column, row, choice.best);
            case kPreferLast:
                return Store().CellMayComeLast(column, row, choice.best);
            default:
                return Store().CellMayBeStronger(column, row, choice.bestRBE);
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
                    if (Store().Slots()[i].quib == nullptr)
                    {
                        ++i;
                        continue;
                    }
                    if (Store().SearchKeys()[i].distance < choice.best)
                        break;
                    const uint32_t after = GetDistanceRunEnd(i);
                    // A crowd out of range holds no quib that qualifies; one whose first quib is in
                    // range is not out of range, and is not looked at.
                    if (!CQuibGridSearch::IsInRange(Store().Slots()[i], point, radius))
                    {
                        const CQuibDistanceRuns::SCrowd* crowd =
                            Store().DistanceRuns().GetCrowdPlace(Store().RangeIndex(range), i, after);
                        if (crowd != nullptr &&
                            CQuibDistanceRuns::IsCrowdOutOfRange(*crowd, Store().Slots()[i].position, point, radius))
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
                            choice.Take(Store().Slots()[back], Store().SearchKeys()[back]);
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
                    if (Store().Slots()[i].quib == nullptr)
                        continue;
                    if (Store().SearchKeys()[i].distance > choice.best)
                        break;
                    if (qualifies(i))
                    {
                        choice.Take(Store().Slots()[i], Store().SearchKeys()[i]);
                        break;
                    }
                }
                break;
            default:
                // The strength list keeps the distance list's order among equal RBE.
                for (uint32_t i = range.begin; i < range.end; ++i)
                {
                    const uint32_t index = Store().StrengthSlots()[i];
                    if (Store().Slots()[index].quib == nullptr)
                        continue;
                    if (Store().SearchKeys()[index].rbe < choice.bestRBE)
                        break;
                    consider(index);
                }
                break;
            }
            return true;
        };
        m_Search.WalkSearchRanges<eWalkOrder::CellsFirst>(point, radius, mayWin, visit);
        return choice.chosen;
    };
    if (Store().IsDistanceOrderStale())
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
