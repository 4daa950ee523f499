#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Managers/QuibDistanceRuns.h"
#include "Game/Objects/Quibs/Quib.h"

// The store of one side's quib grid: a coarse grid of cells, each with a list by distance along
// the path and one by strength, rebuilt at the end of every step from the quibs' positions; quibs
// too large for a cell sit in two overflow lists. The lists are compact: a cell's quibs lie side
// by side in one array of slots, each with the quib's place and size, so a search settles the quibs
// out of its reach without touching them; the strength lists name slots. A quib that leaves the
// grid between rebuilds empties its slot. The searches read it through its const face. It reads
// the side's quibs where their owner keeps them, and holds plain links only. Main thread only.
class CQuibGridStore
{
public:
    static constexpr int kGridColumns = 24;
    static constexpr int kGridRows = 16;
    static constexpr int kCellCount = kGridColumns * kGridRows;

    // A column and row of the grid.
    struct SCell
    {
        int column;
        int row;
        bool operator==(const SCell&) const = default;
    };
    // The entries of one cell in the compact grid: [begin, end) of its slots.
    struct SSlotRange
    {
        uint32_t begin = 0;
        uint32_t end = 0;
    };
    // One quib's entry in the rebuild that sorts by range: its sort keys, its range and whether it
    // held a slot of that range at the last rebuild; by last slot, the rebuild that wrote it.
    struct SCellEntry
    {
        float distance;
        uint32_t rbe;
        uint32_t order; // in the object list
        uint16_t range;
        bool stays;
        uint8_t stamp;
    };
    // By used cell, the ends of its lists at the last rebuild: its first (greatest) and last
    // distance and its greatest RBE. A cell's quibs only leave it until the next rebuild.
    struct SCellKeys
    {
        float firstDistance = 0.0f;
        float lastDistance = 0.0f;
        uint32_t mostRbe = 0;
    };
    // The range of the quibs too large for a cell, after the cells'.
    static constexpr size_t kOverflowRange = kCellCount;
    // No slot: a search that found nothing.
    static constexpr uint32_t kNoSlot = UINT32_MAX;

    using tQuibs = std::vector<std::unique_ptr<CQuib>>;

    // Over the owner's quibs, read where they lie.
    explicit CQuibGridStore(const tQuibs& quibs);
    CQuibGridStore(const CQuibGridStore&) = delete;
    CQuibGridStore& operator=(const CQuibGridStore&) = delete;

    // The flag the rebuild, and a quib whose cell gains a target, raise: a bit of
    // TargetRowsByColumn was gained. Set before the first rebuild.
    void LinkTargetRowsGained(bool* flag) { m_pTargetRowsGained = flag; }
    // Rebuilds both grids and both overflow lists from the quibs' positions.
    void RebuildGrid();
    // Until the next rebuild, every used cell's reach holds everywhere: the quibs move.
    void HoldReachEverywhere();
    // A quib's distance changed after the grid was sorted: until the next rebuild no search may
    // trust the distance order to stop early.
    void NoteDistanceChanged() { m_bDistanceOrderStale = true; }
    // The room every list of slots takes at the next rebuild, from the quib list's own room.
    size_t SlotRoom() const;

    // --- Grid reading ---
    // The cell of a position; positions outside the grid fall into the border cells.
    SCell GetCell(const CVec2& position) const;
    // The quibs of a cell's lists (or of the overflow lists), in their order.
    std::vector<const CQuib*> GetDistanceList(int column, int row) const;
    std::vector<const CQuib*> GetStrengthList(int column, int row) const;
    std::vector<const CQuib*> GetDistanceOverflow() const;
    std::vector<const CQuib*> GetStrengthOverflow() const;
    float GetCellWidth() const { return m_CellWidth; }
    float GetCellHeight() const { return m_CellHeight; }

    // --- What the searches read ---
    static int Index(int column, int row) { return column * kGridRows + row; }
    // The grid index floor(value) + margin clamped to [0, last], for a margin of -1, 0 or 1; a value
    // that is not a number, or a cell size of 0, falls into cell 0 or the last. Without std::floor,
    // which is a library call on the target this builds for: past the tests below the value is at
    // least -1, where truncation is the floor everywhere but in (-1, 0). Inlined into every search
    // window and every quib's cell: the call would cost as much as the body.
    [[gnu::always_inline]] static int FlooredCellIndex(double value, int margin, int last)
    {
        if (!(value >= static_cast<double>(-margin)))
            return 0;
        if (value >= static_cast<double>(last - margin + 1))
            return last;
        const int whole = value < 0.0 ? -1 : static_cast<int>(value);
        return whole + margin;
    }
    const SSlotRange& CellRange(int column, int row) const
    {
        return m_SlotRanges[static_cast<size_t>(Index(column, row))];
    }
    const std::array<SSlotRange, kCellCount + 1>& SlotRanges() const { return m_SlotRanges; }
    // The index in SlotRanges of one of its ranges: the cell's, or kOverflowRange.
    int RangeIndex(const SSlotRange& range) const { return static_cast<int>(&range - m_SlotRanges.data()); }
    // By slot, the slot itself and its quib's keys.
    const std::vector<SQuibGridSlot>& Slots() const { return m_Slots; }
    const std::vector<SQuibSearchKeys>& SearchKeys() const { return m_SearchKeys; }
    // The quib of a slot, null for kNoSlot.
    CQuib* QuibOfSlot(uint32_t slot) const { return slot == kNoSlot ? nullptr : m_Slots[slot].quib; }
    // By slot, sorted within each range: each slot's keys and its quib's place in the object list.
    const std::vector<SCellEntry>& CellOrder() const { return m_CellOrder; }
    // Lays the strength lists out from the last rebuild's orders, once, when a search needs them.
    void EnsureStrengthSlots() const
    {
        if (m_bStrengthSlotsPending)
            FillStrengthSlots();
    }
    // The strength lists: by range, its slots by strength, once laid out.
    const std::vector<uint32_t>& StrengthSlots() const { return m_StrengthSlots; }
    const std::array<SQuibGridReach, kCellCount>& GridReach() const { return m_GridReach; }
    const std::vector<int>& UsedCells() const { return m_UsedCells; } // the cells whose lists hold quibs
    uint32_t UsedColumns() const { return m_UsedColumns; }            // their columns, a bit per column
    // The used cells that hold a target now, a bit per row, kept by their reach's counts.
    const std::array<uint32_t, kGridColumns>& TargetRowsByColumn() const { return m_TargetRowsByColumn; }
    // Past the bits of a radius of at least zero that the cells with targets within a few cells
    // settle (m_NearRadiusBitsLimit), and the smaller radius the half cells settle.
    uint32_t NearRadiusBitsLimit() const { return m_NearRadiusBitsLimit; }
    uint32_t HalfRadiusBitsLimit() const { return m_HalfRadiusBitsLimit; }
    float GetHalfCellWidth() const { return m_HalfCellWidth; }
    float GetHalfCellHeight() const { return m_HalfCellHeight; }
    // Set when a distance moved (or is not a number) since the grid was sorted.
    bool IsDistanceOrderStale() const { return m_bDistanceOrderStale; }
    const SCellKeys& CellKeys(int column, int row) const { return m_CellKeys[static_cast<size_t>(Index(column, row))]; }
    // Whether a quib the cell held at the rebuild may beat a choice so far: come first (a distance
    // not below it), come last (not above it), or be as strong. A cell that cannot stops a
    // search's walk at its first quib, so the search passes over it unread.
    bool CellMayComeFirst(int column, int row, float distance) const
    {
        return !(CellKeys(column, row).firstDistance < distance);
    }
    bool CellMayComeLast(int column, int row, float distance) const
    {
        return !(CellKeys(column, row).lastDistance > distance);
    }
    bool CellMayBeStronger(int column, int row, uint32_t rbe) const { return CellKeys(column, row).mostRbe >= rbe; }
    // Whether the keys of a cell's slots hold the distances and grounds of the rebuild still: no
    // quib of the cell moved since, on the screen or along its path.
    bool CellKeysAsRebuilt(int cell) const
    {
        // Whatever changes a quib's distance or ground marks its cell's reach as moved.
        return !m_GridReach[static_cast<size_t>(cell)].moved;
    }
    // The runs of equal distance in the cells' lists, and the crowds among them.
    const CQuibDistanceRuns& DistanceRuns() const { return m_Runs; }
    // Forgets the runs noted at the last rebuild: they may name quibs that are going.
    void ForgetDistanceRuns() { m_Runs.Forget(); }

private:
    // One quib's place in the grid and its sort keys while the grid is rebuilt. The sorts move
    // entries about: the sizes its slot copies come from the definition when the slot is filled.
    struct SGridEntry
    {
        CQuib* quib;
        float distance;
        uint32_t rbe;
        int cell;
        uint32_t order; // in the object list
        CVec2 position;
    };
    static constexpr int kOverflowCell = -1;
    // Beyond this many RBE values, with a distance that is not a number, the strength order is
    // sorted whole.
    static constexpr size_t kMostRbeBuckets = 8;
    // The quibs of a range by distance or by strength.
    std::vector<const CQuib*> ListDistanceRange(size_t range) const;
    std::vector<const CQuib*> ListStrengthRange(size_t range) const;
    // The grid rebuild's steps. First every quib's range and reach, and its entry by the slot it
    // held at the last rebuild (new quibs apart), from the slots' places at that rebuild.
    void CollectCellEntries(uintptr_t lastSlots, size_t lastSlotCount);
    void MakeGridRoom();
    void MarkCellUsed(int cell);
    // Where the order is total (no distance that is not a number), each range sorted alone: the
    // entries go to their range in the order of the last slots, those that stayed in their range
    // ahead of those that came in, so that each range is nearly sorted already.
    void SortCellEntries();
    // Lays each range's slots out from its sorted entries.
    void FillCellSlots();
    // A cell's reach as its slots are swept, before it is settled.
    struct SReachSweep;
    // One range's slots, swept; its count of targets and greatest RBE.
    std::pair<uint32_t, uint32_t> FillRangeSlots(SSlotRange range, SReachSweep& sweep);
    // The cell's reach, from its filled slots.
    void MeasureCellReach(int cell);
    // The cell's reach from the sweep of its filled slots.
    void SettleCellReach(int cell, const SReachSweep& sweep);
    // Otherwise the whole side's order as it always was: the entries in the last order (new quibs
    // apart), both orders, and the slots filled from them. The last order is the last rebuild's,
    // or, after a rebuild that sorted by range, the order its slots' keys give.
    void CollectGridEntries(size_t lastSlotCount);
    void SortByDistance();
    void FillSlotsInOrder();
    // The whole distance order of the returning and the new entries, when that order is total (no
    // distance that is not a number): every sort then gives the one answer, and a radix sort gives
    // it in a few passes however far the quibs overtook each other.
    void SortWholeByDistance();
    // The whole strength order, when the split by RBE cannot give it: a distance that is not a
    // number among more strengths than kMostRbeBuckets. False, nothing sorted, otherwise.
    bool SortByStrength();
    // The cell size, with the cells' borders CellIndexNear compares with.
    void SetCellSize(float width, float height);
    // The cell index of a position (as GetCell finds it), tried first as the hint (a cell index,
    // or negative).
    int CellIndexNear(const CVec2& position, int hint) const;
    // Sets m_NearRadiusBitsLimit from the cell size and the large quibs' range.
    void NoteNearRadiusLimit();
    void FillStrengthSlots() const;
    // Lays a range's strength list out from its distance list, split by RBE, the greatest first.
    void SplitByStrength(const SSlotRange& range) const;
    // Links each used cell's count of targets to its bit among the cells with targets, and sets
    // the bits of the cells that hold one.
    void MarkCellsWithTargets();
    // Places each range from the counts CollectCellEntries took, ready to be filled.
    void FillSlots();

    std::array<SQuibGridReach, kCellCount> m_GridReach;
    // The compact grid: by cell, each cell's quibs in distance order, then the overflow quibs;
    // and in the same ranges the slots by strength.
    std::vector<SQuibGridSlot> m_Slots;
    std::vector<SQuibSearchKeys> m_SearchKeys;     // by slot, the keys of its quib
    mutable std::vector<uint32_t> m_StrengthSlots; // laid out by EnsureStrengthSlots
    std::array<SSlotRange, kCellCount + 1> m_SlotRanges{};
    std::array<SCellKeys, kCellCount> m_CellKeys{};
    // The rebuild's workspace: each range's next strength place, and each quib's slot by its rank
    // and by its place in the object list.
    mutable std::array<uint32_t, kCellCount + 1> m_StrengthCursor{};
    std::vector<uint32_t> m_SlotOfRank;
    mutable std::vector<uint32_t> m_SlotOfOrder;
    mutable bool m_bStrengthSlotsPending = false;
    bool m_bStrengthBySort = false; // the strength lists come from the whole strength sort
    float m_CellWidth = 0.0f;
    float m_CellHeight = 0.0f;
    bool m_bCellSizeSet = false;
    // A cell's borders as floats: a coordinate c is inside when c >= min and !(c >= end). In the
    // order of a position's lanes twice over, so that one comparison tests all four.
    struct SCellBounds
    {
        float minX;
        float minY;
        float endX;
        float endY;
    };
    std::array<SCellBounds, kCellCount> m_CellBounds{};
    // Reused by the grid rebuild: the distance order (kept for the next rebuild, its index is each
    // quib's m_GridRank), the strength order when it is sorted whole, and their workspace.
    std::vector<SGridEntry> m_GridOrder;
    std::vector<SGridEntry> m_StrengthOrder;
    std::vector<SGridEntry> m_GridScratch;
    // The keys of the radix sort that takes over from an insertion sort that would move too much, with the
    // place of each entry; two lists, the passes moving the keys from one to the other.
    struct SRadixKey
    {
        uint32_t distance;
        uint32_t rbe;
        uint32_t place;
    };
    std::vector<SRadixKey> m_RadixKeys;
    std::vector<SRadixKey> m_RadixSpare;
    std::vector<SGridEntry> m_NewGridEntries;
    std::vector<uint8_t> m_RankReturned;   // by last rank: whether that quib came back
    std::vector<uint32_t> m_ReturnedRanks; // the last ranks that came back, to be put in the last order
    // Whether m_GridOrder is the last rebuild's order; after a rebuild that sorted by range it is
    // not, and each quib's m_GridRank is its last slot.
    bool m_bGridOrderKept = true;
    static constexpr uint16_t kNoRange = UINT16_MAX;
    // By last slot, the entry of the quib that came back to it: one of an older stamp than
    // m_EntryStamp holds no quib, so the list is never cleared but when the stamp comes round.
    std::vector<SCellEntry> m_LastSlotEntries;
    uint8_t m_EntryStamp = 0;
    std::vector<SCellEntry> m_NewCellEntries; // the quibs without a last slot, in object order
    // By slot, sorted within each range: each slot's keys and its quib's place in the object list,
    // kept until the next rebuild.
    std::vector<SCellEntry> m_CellOrder;
    std::vector<SCellEntry> m_MergeScratch; // a range's sorted front while the rest merges into it
    std::vector<uint64_t> m_SortKeys;       // the packed keys of the entries a range's sort set aside
    std::vector<uint32_t> m_ReachOrder;     // a cell's slots in object order, where its reach needs them
    // By range, in the rebuild: its quibs that stay from the last one, then the next place of those.
    std::array<uint32_t, kCellCount + 1> m_RangeStayers{};
    std::array<uint32_t, kCellCount + 1> m_StayCursor{};
    std::vector<uint32_t> m_RbeValues;
    std::vector<int> m_UsedCells;
    std::array<bool, kCellCount> m_CellUsed{};
    std::array<uint32_t, kGridColumns> m_TargetRowsByColumn{};
    static_assert(kGridRows <= 32, "a column's rows are the bits of one word");
    uint32_t m_UsedColumns = 0;
    static_assert(kGridColumns <= 32, "the grid's columns are the bits of one word");
    bool* m_pTargetRowsGained = nullptr;
    // Past the bits of the least positive cell size: a smaller radius of at least zero may be
    // settled by the cells with targets near. Zero while the cell size is not positive and normal.
    uint32_t m_CellRadiusBitsLimit = 0;
    // That limit while no large quib is in the grid, else zero.
    uint32_t m_NearRadiusBitsLimit = 0;
    // The bits of a share of the least cell size well below a half, below which a radius that
    // passes m_NearRadiusBitsLimit may be settled by the half cells. Zero with that limit.
    static constexpr float kHalfCellRadius = 0.45f;
    uint32_t m_HalfRadiusBitsLimit = 0;
    float m_HalfCellWidth = 0.0f;
    float m_HalfCellHeight = 0.0f;
    // Set when a distance moved (or is not a number) since the grid was sorted.
    bool m_bDistanceOrderStale = false;
    CQuibDistanceRuns m_Runs{*this};

    const tQuibs& m_rQuibs; // the owner's, in its order
};
