#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Managers/QuibStrengthOrder.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Weapons/QuibTargetingFilter.h"

class CProjectile;

// Orders of the grid lists (the definition's RBE, not the true RBE). A distance that is not a
// number is never before another.
// Further along first; at equal distance the greater RBE first.
bool QuibCompare_DistanceThenStrength(const CQuib& a, const CQuib& b);
// Greater RBE first; at equal RBE further along first.
bool QuibCompare_StrengthThenDistance(const CQuib& a, const CQuib& b);

// A judge of the quibs a search finds, beyond the grid's own tests.
class IQuibAcceptor
{
public:
    virtual bool Accepts(const CQuib& quib) const = 0;

protected:
    ~IQuibAcceptor() = default;
};

// The range queries of one side's quibs: which quib to shoot at, which lie within a radius and
// which a projectile touches. Queries read a coarse grid of cells, each with a list by distance
// along the path and one by strength, rebuilt at the end of every step; quibs too large for a cell
// sit in two overflow lists that every query searches whole. The lists are compact: a cell's quibs
// lie side by side in one array of slots, each with the quib's place and size, so a search settles
// the quibs out of its reach without touching them; the strength lists name slots. A quib that
// leaves the grid between rebuilds empties its slot. It reads the side's quibs and current filter
// where their owner keeps them, and holds plain links only. Main thread only.
class CQuibGrid
{
public:
    static constexpr int kGridColumns = 24;
    static constexpr int kGridRows = 16;

    // A column and row of the grid.
    struct SCell
    {
        int column;
        int row;
        bool operator==(const SCell&) const = default;
    };

    using tQuibs = std::vector<std::unique_ptr<CQuib>>;

    // Over the owner's quibs and the filter every query applies, both read where they lie.
    CQuibGrid(const tQuibs& quibs, const CQuibTargetingFilter* const& currentFilter);
    CQuibGrid(const CQuibGrid&) = delete;
    CQuibGrid& operator=(const CQuibGrid&) = delete;

    // Rebuilds both grids and both overflow lists from the quibs' positions.
    void RebuildGrid();
    // Until the next rebuild, every used cell's reach holds everywhere: the quibs move.
    void HoldReachEverywhere();
    // Forgets the runs noted at the last rebuild: they may name quibs that are going.
    void ForgetDistanceRuns();

    // --- Queries: each skips quibs that are not targetable or that the current filter rejects ---
    CQuib* FindTarget(uint32_t mode, const CVec2& point, float radius);
    CQuib* GetFirstQuib(const CVec2& point, float radius);
    CQuib* GetLastQuib(const CVec2& point, float radius);
    CQuib* GetStrongestQuib(const CVec2& point, float radius);
    CQuib* GetClosestQuib(const CVec2& point, float radius);
    // Over the whole side, without a range.
    CQuib* GetFirstQuib();
    CQuib* GetStrongestQuib();
    CQuib* FindTargetInArc(uint32_t mode, const CVec2& point, float radius, float angle, float halfWidth);
    void GetQuibsInRange(std::vector<CQuib*>& list, const CVec2& point, float radius);
    // The same quibs in the same order, each with its strength-order key from the grid's copy of
    // its keys, so that ordering them reads no quib. False when a distance is not a number, which
    // no key can stand for: the list is whole, but its keys are not to be used.
    bool GetStrengthKeyedInRange(std::vector<SStrengthKeyedQuib>& list, const CVec2& point, float radius);
    // The quib a seeker prefers among those GetQuibsInRange would list that the acceptor takes, by
    // mode: 1 the furthest along, 2 the least far, 4 the nearest the point, 8 the greatest RBE;
    // equal values go to the quib later in that list. Null when none, or for another mode. It walks
    // the sorted cells and stops where no later quib can win, instead of listing them all.
    CQuib* FindPreferredInRange(uint32_t mode, const CVec2& point, float radius, const IQuibAcceptor& accept);
    // The same with the masks of a filter built by the caller, who searches with one filter step
    // after step: the current filter is not read.
    CQuib* FindPreferredInRange(uint32_t mode, const CVec2& point, float radius, const CQuibFilterMasks& filter,
                                const IQuibAcceptor& accept);
    // The last quib GetQuibsInRange would list that the acceptor takes, or null: it walks that list's
    // order backwards and stops at the first taken, instead of listing them all.
    CQuib* FindLastInRange(const CVec2& point, float radius, const IQuibAcceptor& accept);
    // False when no cell of the window around the point, nor a large quib, holds a target now:
    // found from a window at least as wide as any range search's, so none of them finds a quib
    // then; true may still find none there.
    bool MayHoldTargetAround(const CVec2& point, float radius) const;
    // A quib's distance changed after the grid was sorted: until the next rebuild no search may
    // trust the distance order to stop early.
    void NoteDistanceChanged() { m_bDistanceOrderStale = true; }
    // Lets a projectile hit the quibs it touches.
    void HandleCollision(CProjectile* projectile);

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

private:
    // The search window of a query: one cell of margin on every side, clamped to the grid.
    struct SWindow
    {
        int firstColumn;
        int lastColumn;
        int firstRow;
        int lastRow;
        uint32_t rows; // the rows from first to last as bits (row r is bit r), for every column
        // The columns from first to last that held a used cell at the last rebuild, as bits
        // (column c is bit c): the walks pass over the empty columns of a wide window unread.
        uint32_t usedColumns;
    };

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
    // The entries of one cell in the compact grid: [begin, end) of its slots.
    struct SSlotRange
    {
        uint32_t begin = 0;
        uint32_t end = 0;
    };
    // By used cell, what the listings found of its keys since the last rebuild, once one needed
    // it: the type bits of its quibs, which stay as they are until the next rebuild, whether one
    // of them was underground when gathered, and whether its slots' strength keys are packed and,
    // once they are, whether one of those keys is of a distance that is not a number.
    struct SCellListing
    {
        bool keysGathered = false;
        bool underground = false;
        bool strengthKeysPacked = false;
        bool strengthKeyOfNotANumber = false;
        uint32_t types = 0;
    };
    // The range of the quibs too large for a cell, after the cells'.
    static constexpr size_t kOverflowRange = kGridColumns * kGridRows;
    // Beyond this many RBE values, with a distance that is not a number, the strength order is
    // sorted whole.
    static constexpr size_t kMostRbeBuckets = 8;
    static int Index(int column, int row) { return column * kGridRows + row; }
    const SSlotRange& CellRange(int column, int row) const
    {
        return m_SlotRanges[static_cast<size_t>(Index(column, row))];
    }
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
    SWindow GetWindow(const CVec2& point, float radius) const;
    // The cell size, with the cells' borders CellIndexNear compares with.
    void SetCellSize(float width, float height);
    // The cell index of a position (as GetCell finds it), tried first as the hint (a cell index,
    // or negative).
    int CellIndexNear(const CVec2& position, int hint) const;
    // True when MayHoldTargetAround is sure to be false, from the half cell of the point alone: for
    // a radius of no more than a cell, far from every cell with a target and every large quib.
    bool IsFarFromTargets(const CVec2& point, float radius) const;
    // Sets m_NearRadiusBitsLimit from the cell size and the large quibs' range.
    void NoteNearRadiusLimit();
    // Sums m_NearTargetRows anew from the words of the cells with targets.
    void SumNearTargetRows() const;
    // The rows of a column inside the window whose cells hold a target now, as bits (row r is bit
    // r): a search under a wide range skips the cells of no target without reading them.
    uint32_t TargetRowsInWindow(int column, const SWindow& window) const;
    // The window's used columns with a target in its rows, as bits: a search under a wide range
    // passes over the columns of no target there without reading each.
    uint32_t ColumnsWithTargetsInWindow(const SWindow& window) const;
    // False when no quib of the cell can be in range of the point: the cell may be skipped.
    bool CellCanReach(int column, int row, const CVec2& point, float radius) const;
    // A box that holds every place of the cell's quibs, or null when none is known.
    const SQuibGridReach::SBox* PlacesBox(int cell) const;
    // The least squared distance from the point, by the searches' own sum of squares, of any place
    // the cell's quibs hold: none of them is nearer. Not a number when no box holds the places.
    float NearestSquaredInCell(int cell, const CVec2& point) const;
    // Whether IsInRange takes every quib of the cell, from its places and least hit addon.
    bool CellWhollyInRange(int cell, const CVec2& point, float radius) const;
    // False when no quib body of the cell lies within reach of the point: a projectile there
    // touches none of them.
    bool CellCanBeTouched(int column, int row, const CVec2& point, float reach) const;
    // Past the run of slots of the cell's list that share the distance of the first's quib.
    uint32_t GetDistanceRunEnd(uint32_t first) const;
    // Quibs held or sent in a crowd stand by the hundred at one place and distance, which a search
    // settles together. The run of [first, end) (from GetDistanceRunEnd) when it is such a crowd
    // in a cell none of whose quibs moved since the rebuild, looked at once a rebuild; else null.
    struct SCrowd;
    const SCrowd* GetCrowdPlace(int cell, uint32_t first, uint32_t end) const
    {
        return end - first < kLeastCrowd ? nullptr : LookAtCrowd(cell, first, end);
    }
    const SCrowd* LookAtCrowd(int cell, uint32_t first, uint32_t end) const;
    static constexpr uint32_t kLeastCrowd = 8;
    // Whether IsInRange is false for every quib of a crowd at the place.
    static bool IsCrowdOutOfRange(const SCrowd& crowd, const CVec2& place, const CVec2& point, float radius);
    // Notes the runs of equal distance in every cell's list from the last rebuild, when a search
    // first needs them; and forgets them.
    void NoteDistanceRuns() const;
    // Makes room for the runs of this rebuild's slots and forgets what searches learnt of the
    // last rebuild's crowds; whoever notes the runs calls it first.
    void StartDistanceRuns() const;
    // Backwards through the range's slots, in the rebuild's order: each names the last slot of its
    // run of equal distance. Out of order (the large quibs' range) each slot is a run of its own.
    void NoteDistanceRunsOf(const SSlotRange& range, bool ordered = true) const;
    // The runs of an ordered range as rebuilt, and the crowds among them as LookAtCrowd finds them.
    void NoteRunsAndCrowdsOf(const SSlotRange& range) const;
    // Lays the strength lists out from the last rebuild's orders, once, when a search needs them.
    void EnsureStrengthSlots() const
    {
        if (m_bStrengthSlotsPending)
            FillStrengthSlots();
    }
    void FillStrengthSlots() const;
    // Lays a range's strength list out from its distance list, split by RBE, the greatest first.
    void SplitByStrength(const SSlotRange& range) const;
    // Links each used cell's count of targets to its bit among the cells with targets, and sets
    // the bits of the cells that hold one.
    void MarkCellsWithTargets();
    // Whether the current filter passes the quib of a slot, from the slot's keys.
    bool PassesFilter(const CQuibFilterMasks& filter, uint32_t slot) const
    {
        return filter.PassesEveryQuib() || filter.Passes(m_SearchKeys[slot], m_Slots[slot].quib);
    }
    static bool IsInRange(const SQuibGridSlot& slot, const CVec2& point, float radius);
    // The order a search reads its ranges in: the cells' then the large quibs', the large quibs'
    // first, or every range backwards (the large quibs', then the columns and rows from the last).
    enum class eWalkOrder
    {
        CellsFirst,
        LargeFirst,
        Backwards,
    };
    // The walk every range search makes: calls visit(range, large) for the large quibs' range and
    // for each cell of the window around the point that held quibs at the last rebuild, that
    // mayHold(column, row) keeps and that the radius may reach, in the order; a visit that answers
    // false ends the walk. A cell's range is in distance order; large is true for the large quibs'.
    template <eWalkOrder kOrder, typename TMayHold, typename TVisit>
    void WalkSearchRanges(const CVec2& point, float radius, TMayHold&& mayHold, TVisit&& visit) const;
    // The index in m_SlotRanges of one of its ranges: the cell's, or kOverflowRange.
    int RangeIndex(const SSlotRange& range) const { return static_cast<int>(&range - m_SlotRanges.data()); }
    // The nearest quib in range that is a target, that the filter passes and that accepts takes;
    // equal distances go to the quib later in GetQuibsInRange's order.
    template <typename TAccepts>
    CQuib* NearestInRange(const CVec2& point, float radius, const CQuibFilterMasks& filter, TAccepts&& accepts) const;
    // The listing's walk: the item of every quib GetQuibsInRange takes, in its order, appended to the
    // list: the quib, or the quib with its strength key (SStrengthKeyedQuib). For keyed items,
    // false when no slot of the ranges walked has a distance that is not a number, so no item
    // listed has one either.
    template <class TItem> bool ListInRange(std::vector<TItem>& list, const CVec2& point, float radius);
    // Whether the keys of a cell's slots hold the distances and grounds of the rebuild still: no
    // quib of the cell moved since, on the screen or along its path.
    bool CellKeysAsRebuilt(int cell) const;
    // Whether the strength keys of a cell's slots may be read from m_SlotStrengthKeys, packing them
    // first when this rebuild has not: while its keys are as rebuilt. False leaves them to be
    // packed from the slots' keys.
    bool PackCellStrengthKeys(int cell, const SSlotRange& range);
    // The cell's gathered keys, gathered once a rebuild (the ground as it was then).
    const SCellListing& GetCellListing(int cell, const SSlotRange& range);
    // GetFirstQuib (the furthest along) or GetLastQuib (the least far) in range.
    template <bool kLast> CQuib* GetEndQuib(const CVec2& point, float radius);
    // The strongest target of a range's strength list that reaches(slot) takes, that beats best
    // and that the filter passes; best when none.
    template <typename TReaches>
    uint32_t StrongestOfRange(const SSlotRange& range, uint32_t best, const CQuibFilterMasks& filter,
                              TReaches&& reaches) const;
    // The quib of a slot, null for kNoSlot.
    static constexpr uint32_t kNoSlot = UINT32_MAX;
    CQuib* QuibOfSlot(uint32_t slot) const { return slot == kNoSlot ? nullptr : m_Slots[slot].quib; }
    // Lets a projectile that touches a quib hit it, unless the projectile or the quib refuses;
    // whether it hit (only a hit changes anything).
    bool CollideWith(CProjectile* projectile, const SQuibSearchKeys& keys, CQuib& quib);
    // HandleCollision past the projectile's own refusals, for one whose cell is near a target: apart
    // from them, whose refusals then save no register.
    [[gnu::noinline]] void HandleCollisionNearTargets(CProjectile* projectile, CVec2 start);
    // The hits of a projectile at start whose window holds a target: apart from HandleCollision,
    // whose early refusals then save and restore none of the scan's registers.
    void ScanForCollisions(CProjectile* projectile, CVec2 start, const SWindow& window);
    // The box of the positions of a run of kCollisionBlock slots (from a multiple of it) and their
    // largest radius, infinite when a slot's size or place would keep the projectiles' comparison
    // of squares from passing over it: a projectile out of a block's reach passes over its slots
    // without reading them. The blocks over a cell's slots are laid out when a projectile first
    // scans the cell after the rebuild; a cell whose quibs moved since is scanned without them.
    // Four blocks side by side, each value of theirs in one row, so that a scan settles the four
    // at once.
    static constexpr uint32_t kCollisionBlock = 32;
    static constexpr uint32_t kBlocksInGroup = 4;
    struct alignas(16) SCollisionBlockGroup
    {
        std::array<float, kBlocksInGroup> minX;
        std::array<float, kBlocksInGroup> minY;
        std::array<float, kBlocksInGroup> maxX;
        std::array<float, kBlocksInGroup> maxY;
        std::array<float, kBlocksInGroup> radius;
    };
    void LayOutCollisionBlocks();
    void LayOutCollisionBlocks(const SSlotRange& range);
    // What the scan of one projectile compares a block with: its point, the larger of its radius
    // and movement, its radius, its movement's middle and half its length, and the reach within
    // which the test from the middle is made (none when not above zero).
    struct SBlockProbe
    {
        CVec2 at;
        float widest;
        float radius;
        CVec2 middle;
        float halfMoved;
        float reachLimit;
    };
    // Of the group's blocks, as bits: those where a projectile's scan, which passes over slots
    // beyond slot radius + widest + 1 of the point, or beyond both slot radius + radius of it and
    // (within the reach limit) slot radius + halfMoved + the slack of the middle, might keep a slot.
    static uint32_t TouchableBlocks(const SCollisionBlockGroup& group, const SBlockProbe& probe);
    // The first group from first through last with a block TouchableBlocks keeps, its blocks in
    // touchable; last + 1 when there is none. The groups' own boxes (four groups to an entry, each
    // the union of its blocks) pass over four groups at a time.
    static uint32_t NextTouchableGroup(const SCollisionBlockGroup* groups, const SCollisionBlockGroup* groupBoxes,
                                       uint32_t first, uint32_t last, const SBlockProbe& probe, uint32_t& touchable);
    // Places each range from the counts CollectCellEntries took, ready to be filled.
    void FillSlots();
    std::array<SQuibGridReach, kGridColumns * kGridRows> m_GridReach;
    // The compact grid: by cell, each cell's quibs in distance order, then the overflow quibs;
    // and in the same ranges the slots by strength.
    std::vector<SQuibGridSlot> m_Slots;
    std::vector<SQuibSearchKeys> m_SearchKeys; // by slot, the keys of its quib
    // By slot, PackStrengthThenDistance of its keys, for the cells whose keys are packed.
    std::vector<uint64_t> m_SlotStrengthKeys;
    std::array<SCellListing, kGridColumns * kGridRows> m_CellListings{}; // by cell
    std::vector<SCollisionBlockGroup> m_CollisionBlocks;                 // over m_Slots, four blocks a group
    std::vector<SCollisionBlockGroup> m_CollisionGroupBoxes; // each lane a group's four blocks together, four groups
    std::array<bool, kGridColumns * kGridRows> m_CellBlocksPending{}; // its blocks are not laid out
    mutable std::vector<uint32_t> m_StrengthSlots;                    // laid out by EnsureStrengthSlots
    std::array<SSlotRange, kGridColumns * kGridRows + 1> m_SlotRanges{};
    // By used cell, the ends of its lists at the last rebuild: its first (greatest) and last
    // distance and its greatest RBE. A cell's quibs only leave it until the next rebuild.
    struct SCellKeys
    {
        float firstDistance = 0.0f;
        float lastDistance = 0.0f;
        uint32_t mostRbe = 0;
    };
    std::array<SCellKeys, kGridColumns * kGridRows> m_CellKeys{};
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
    // The rebuild's workspace: each range's next strength place, and each quib's slot by its rank
    // and by its place in the object list.
    mutable std::array<uint32_t, kGridColumns * kGridRows + 1> m_StrengthCursor{};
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
    std::array<SCellBounds, kGridColumns * kGridRows> m_CellBounds{};
    std::vector<CQuib*> m_QueryScratch; // reused by the arc query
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
    std::vector<uint32_t> m_ReachOrder;     // a cell's slots in object order, where its reach needs them
    // By range, in the rebuild: its quibs that stay from the last one, then the next place of those.
    std::array<uint32_t, kGridColumns * kGridRows + 1> m_RangeStayers{};
    std::array<uint32_t, kGridColumns * kGridRows + 1> m_StayCursor{};
    std::vector<uint32_t> m_RbeValues;
    std::vector<int> m_UsedCells; // the cells whose lists hold quibs
    std::array<bool, kGridColumns * kGridRows> m_CellUsed{};
    // The used cells that hold a target now, a bit per row, kept by their reach's counts.
    std::array<uint32_t, kGridColumns> m_TargetRowsByColumn{};
    static_assert(kGridRows <= 32, "a column's rows are the bits of one word");
    uint32_t m_UsedColumns = 0; // the columns of the used cells, a bit per column
    static_assert(kGridColumns <= 32, "the grid's columns are the bits of one word");
    // By column, the rows of the cells with a target within kNearCells columns and rows, from
    // m_TargetRowsByColumn as it was when last summed: bits only leave that since, unless one is
    // gained (the rebuild, or a quib that becomes a target), which marks the summary out of date.
    // A projectile far from every target is then settled by one bit.
    static constexpr int kNearCells = 3;
    mutable std::array<uint32_t, kGridColumns> m_NearTargetRows{};
    // By half column, the half rows from which the window of a radius below m_HalfRadiusBitsLimit
    // may hold a cell with a target, summed with m_NearTargetRows; and m_NearTargetRows itself by
    // half column and half row, for the radii up to a cell.
    using tHalfRows = std::array<uint32_t, 2 * kGridColumns>;
    mutable tHalfRows m_NearTargetHalves{};
    mutable tHalfRows m_NearTargetCellHalves{};
    mutable bool m_bTargetRowsGained = true;
    // Past the bits of the least positive cell size: a smaller radius of at least zero may be
    // settled by m_NearTargetRows. Zero while the cell size is not positive and normal.
    uint32_t m_CellRadiusBitsLimit = 0;
    // That limit while no large quib is in the grid, else zero.
    uint32_t m_NearRadiusBitsLimit = 0;
    // The bits of a share of the least cell size well below a half, below which a radius that
    // passes m_NearRadiusBitsLimit may be settled by m_NearTargetHalves. Zero with that limit.
    static constexpr float kHalfCellRadius = 0.45f;
    uint32_t m_HalfRadiusBitsLimit = 0;
    float m_HalfCellWidth = 0.0f;
    float m_HalfCellHeight = 0.0f;
    // Set when a distance moved (or is not a number) since the grid was sorted.
    bool m_bDistanceOrderStale = false;
    // By slot, the slot of the last quib of its cell's run of equal distance, for the first count
    // slots (none once forgotten); the room past them is kept for the next rebuild's runs.
    mutable std::vector<uint32_t> m_DistanceRunLast;
    mutable size_t m_DistanceRunCount = 0;
    // By a run's first slot, what a search found of the run's places: whether they are one, and
    // the greatest hit addon (not a number when one is below zero or not a number). Held while its
    // stamp is the one the runs were last noted under.
    struct SCrowd
    {
        uint32_t stamp = 0;
        bool onePlace = false;
        float mostHitAddon = 0.0f;
    };
    mutable std::vector<SCrowd> m_Crowds;
    mutable uint32_t m_CrowdStamp = 0;
    mutable bool m_bDistanceRunsPending = false;

    const tQuibs& m_rQuibs;                               // the owner's, in its order
    const CQuibTargetingFilter* const& m_rpCurrentFilter; // the owner's
};
