#include "Game/Managers/QuibGridStore.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <immintrin.h>
#include <iterator>
#include <limits>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Utilities/RoomyGrowth.h"
#include "Game/Managers/QuibGridOrder.h"
#include "Game/Managers/QuibGridReading.h"

namespace
{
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
} // namespace

using QuibGridOrder::DescendingDistanceKey;
using QuibGridOrder::InsertionSortFrom;
using QuibGridOrder::InsertionSortWithin;
using QuibGridOrder::IsBeforeByDistance;
using QuibGridOrder::IsBeforeByStrength;
using QuibGridOrder::SBeforeByDistance;
using QuibGridOrder::SBeforeByStrength;
using QuibGridOrder::SortNearlySortedRest;
using QuibGridReading::HitAddonOf;
using QuibGridReading::RadiusOf;
using QuibGridReading::RbeOf;
using QuibGridReading::TypeOf;

CQuibGridStore::CQuibGridStore(const tQuibs& quibs) : m_rQuibs(quibs) {}

void CQuibGridStore::HoldReachEverywhere()
{
    for (const int cell : m_UsedCells)
        m_GridReach[static_cast<size_t>(cell)].HoldEverywhere();
}

void CQuibGridStore::RebuildGrid()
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
        m_Runs.SetPending(false);
    }
    else
    {
        CollectGridEntries(lastSlotCount);
        SortByDistance();
        m_bStrengthBySort = SortByStrength();
        FillSlots();
        FillSlotsInOrder();
        m_bGridOrderKept = true;
        m_Runs.SetPending(true);
    }
    // The strength lists (and here the runs of equal distance) are laid out when a search first
    // needs them: from this rebuild's orders and places, which stay as they are until the next.
    m_bStrengthSlotsPending = true;
    MarkCellsWithTargets();
    NoteNearRadiusLimit();
}

void CQuibGridStore::FillSlotsInOrder()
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

size_t CQuibGridStore::SlotRoom() const
{
    return std::max(m_rQuibs.capacity(), m_GridOrder.size());
}

void CQuibGridStore::MakeGridRoom()
{
    // A match's quib count creeps up wave by wave: the grid's lists (none of which holds more
    // entries than there are quibs) take the quib list's own room, which grows fourfold, so they
    // grow only when it did rather than at each new high of the count.
    const size_t room = SlotRoom();
    MakeRoomFourfoldForEach(room, m_Slots, m_SearchKeys, m_StrengthSlots, m_SlotOfRank, m_SlotOfOrder, m_GridOrder,
                            m_StrengthOrder, m_GridScratch, m_RadixKeys, m_RadixSpare, m_NewGridEntries, m_RankReturned,
                            m_ReturnedRanks, m_LastSlotEntries, m_NewCellEntries, m_CellOrder, m_ReachOrder,
                            m_MergeScratch, m_SortKeys);
    m_Runs.MakeRoom(room);
    MakeRoomFourfold(m_UsedCells, m_CellUsed.size());
}

void CQuibGridStore::MarkCellsWithTargets()
{
    *m_pTargetRowsGained = true;
    // The counts were taken with the slots; from here on the quibs keep the bits with them.
    for (const int cell : m_UsedCells)
    {
        SQuibGridReach& reach = m_GridReach[static_cast<size_t>(cell)];
        reach.targetRows = &m_TargetRowsByColumn[static_cast<size_t>(cell / kGridRows)];
        reach.rowBit = 1u << (cell % kGridRows);
        reach.targetRowsGained = m_pTargetRowsGained;
        if (reach.targets != 0)
            *reach.targetRows |= reach.rowBit;
        // The cells' areas mark moves from here on.
        reach.moved = false;
    }
}

void CQuibGridStore::FillStrengthSlots() const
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

void CQuibGridStore::SplitByStrength(const SSlotRange& range) const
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

void CQuibGridStore::CollectCellEntries(uintptr_t lastSlots, size_t lastSlotCount)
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

void CQuibGridStore::SortCellEntries()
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
    // unless too many overtook others: the sorted front then stays as it is, and of the rest those
    // that overtook are set aside, sorted and merged back, with no sort of the whole range. The quibs
    // that came in (children of a pop beside their parent, quibs from the next cell) are inserted
    // after them the same way, until they too have moved too far: half a move an entry, past which
    // the rest's fix-up, its entries set aside sorted by packed keys, costs less than the moves.
    // The order is total (this rebuild has no distance that is not a number), so every way gives the
    // whole sort's answer.
    m_MergeScratch.resize(m_Slots.size());
    SCellEntry* const scratch = m_MergeScratch.data();
    // Sized once to its room: the keys are written before they are read, and a resize to each
    // rebuild's count would clear the places it gains.
    if (m_SortKeys.size() < m_Slots.size())
        m_SortKeys.resize(std::max(m_SortKeys.capacity(), m_Slots.size()));
    uint64_t* const keys = m_SortKeys.data();
    auto sortRange = [order, scratch, keys](const SSlotRange& range, uint32_t stayers)
    {
        // A range of one entry is sorted; with no quib on the grid the order has no storage at all,
        // and a pointer past its first entry would be an offset from null.
        if (range.end - range.begin < 2)
            return;
        SCellEntry* const first = order + range.begin;
        SCellEntry* const middle = first + stayers;
        SCellEntry* const last = order + range.end;
        SCellEntry* const sorted = InsertionSortFrom(first, first, middle, static_cast<size_t>(stayers) / 2 + 16);
        if (sorted != middle)
            SortNearlySortedRest(first, sorted, middle, scratch, keys);
        if (middle == last)
            return;
        SCellEntry* const joined = InsertionSortFrom(first, middle, last, static_cast<size_t>(last - middle) / 2 + 8);
        if (joined != last)
            SortNearlySortedRest(first, joined, last, scratch, keys);
    };
    for (const int cell : m_UsedCells)
        sortRange(m_SlotRanges[static_cast<size_t>(cell)], m_RangeStayers[static_cast<size_t>(cell)]);
    sortRange(large, m_RangeStayers[kOverflowRange]);
}

// The reach Include would leave, given a cell's quibs one by one in the object list's order, swept
// over its slots in their order: the hit box's lower bounds and the body box's in one register,
// their upper bounds in another. Of numbers the least and the greatest do not hang on the order
// met, but for the sign of a zero: a bound of zero, a least addon of zero among addons of both
// signs, or a place of the bodies that is not a number, is left to Include itself, in that order.
// (A place less a size is the place plus the negated size, bit for bit.)
struct CQuibGridStore::SReachSweep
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

void CQuibGridStore::FillCellSlots()
{
    // The runs of equal distance in each cell's list, noted here rather than at a search's first
    // need, as nearly every step has one: each slot names the last of its run. A large quib is a
    // run of its own. Each cell's reach is swept as its slots are filled, and its crowds looked
    // at as its runs are noted, as the searches look at nearly all of them.
    m_Runs.Start();
    for (const int cell : m_UsedCells)
    {
        const SSlotRange& range = m_SlotRanges[static_cast<size_t>(cell)];
        SReachSweep sweep;
        const auto [targets, mostRbe] = FillRangeSlots(range, sweep);
        m_GridReach[static_cast<size_t>(cell)].targets = targets;
        m_CellKeys[static_cast<size_t>(cell)] = {m_CellOrder[range.begin].distance, m_CellOrder[range.end - 1].distance,
                                                 mostRbe};
        SettleCellReach(cell, sweep);
        m_Runs.NoteRunsAndCrowdsOf(range.begin, range.end);
    }
    SReachSweep unused;
    FillRangeSlots(m_SlotRanges[kOverflowRange], unused);
    m_Runs.NoteRunsOf(m_SlotRanges[kOverflowRange].begin, m_SlotRanges[kOverflowRange].end, false);
}

std::pair<uint32_t, uint32_t> CQuibGridStore::FillRangeSlots(SSlotRange range, SReachSweep& sweep)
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

void CQuibGridStore::MeasureCellReach(int cell)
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

void CQuibGridStore::SettleCellReach(int cell, const SReachSweep& sweep)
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

void CQuibGridStore::CollectGridEntries(size_t lastSlotCount)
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

void CQuibGridStore::FillSlots()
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
    m_StrengthSlots.resize(next);
}

// The two below are inlined into the rebuild, which calls them for every quib.
[[gnu::always_inline]] inline void CQuibGridStore::MarkCellUsed(int cell)
{
    if (!m_CellUsed[static_cast<size_t>(cell)])
    {
        m_CellUsed[static_cast<size_t>(cell)] = true;
        m_UsedCells.push_back(cell);
        m_UsedColumns |= 1u << (cell / kGridRows);
    }
}

void CQuibGridStore::SortByDistance()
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

void CQuibGridStore::SortWholeByDistance()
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

bool CQuibGridStore::SortByStrength()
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

void CQuibGridStore::SetCellSize(float width, float height)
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

[[gnu::always_inline]] inline int CQuibGridStore::CellIndexNear(const CVec2& position, int hint) const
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

CQuibGridStore::SCell CQuibGridStore::GetCell(const CVec2& position) const
{
    return {FlooredCellIndex(static_cast<double>(position.x) / m_CellWidth, 0, kGridColumns - 1),
            FlooredCellIndex(static_cast<double>(position.y) / m_CellHeight, 0, kGridRows - 1)};
}

void CQuibGridStore::NoteNearRadiusLimit()
{
    // A large quib may be hit from anywhere: no radius passes then, which spares every projectile
    // a test of the large quibs' range of its own.
    const SSlotRange& large = m_SlotRanges[kOverflowRange];
    m_NearRadiusBitsLimit = large.begin == large.end ? m_CellRadiusBitsLimit : 0u;
}

std::vector<const CQuib*> CQuibGridStore::ListDistanceRange(size_t range) const
{
    std::vector<const CQuib*> list;
    for (uint32_t i = m_SlotRanges[range].begin; i < m_SlotRanges[range].end; ++i)
    {
        if (m_Slots[i].quib != nullptr)
            list.push_back(m_Slots[i].quib);
    }
    return list;
}

std::vector<const CQuib*> CQuibGridStore::ListStrengthRange(size_t range) const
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

std::vector<const CQuib*> CQuibGridStore::GetDistanceList(int column, int row) const
{
    return ListDistanceRange(static_cast<size_t>(Index(column, row)));
}

std::vector<const CQuib*> CQuibGridStore::GetStrengthList(int column, int row) const
{
    return ListStrengthRange(static_cast<size_t>(Index(column, row)));
}

std::vector<const CQuib*> CQuibGridStore::GetDistanceOverflow() const
{
    return ListDistanceRange(kOverflowRange);
}

std::vector<const CQuib*> CQuibGridStore::GetStrengthOverflow() const
{
    return ListStrengthRange(kOverflowRange);
}
