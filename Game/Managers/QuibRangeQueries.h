#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Managers/QuibGridSearch.h"
#include "Game/Managers/QuibGridStore.h"
#include "Game/Managers/QuibStrengthOrder.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Weapons/QuibTargetingFilter.h"

// A judge of the quibs a search finds, beyond the grid's own tests.
class IQuibAcceptor
{
public:
    virtual bool Accepts(const CQuib& quib) const = 0;

protected:
    ~IQuibAcceptor() = default;
};

// The range queries of one side's quibs over its grid's store: which quib to shoot at, and which
// lie within a radius. Each skips quibs that are not targetable or that the current filter rejects.
// The walks read the sorted cells and stop where no later quib can win. It keeps what its listings
// learn of each cell's keys until the next rebuild. It reads the current filter where its owner
// keeps it. Main thread only.
class CQuibRangeQueries
{
public:
    CQuibRangeQueries(const CQuibGridStore& store, const CQuibTargetingFilter* const& currentFilter);
    CQuibRangeQueries(const CQuibRangeQueries&) = delete;
    CQuibRangeQueries& operator=(const CQuibRangeQueries&) = delete;

    // Before the store rebuilds: forgets what the listings learnt of the cells, and makes room for
    // the next rebuild's keys. After it: the keys' room for its slots.
    void ForgetCellListings();
    void NoteRebuilt();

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

private:
    using SSlotRange = CQuibGridStore::SSlotRange;
    using eWalkOrder = CQuibGridSearch::eWalkOrder;
    static constexpr int kGridColumns = CQuibGridStore::kGridColumns;
    static constexpr int kGridRows = CQuibGridStore::kGridRows;
    static constexpr size_t kOverflowRange = CQuibGridStore::kOverflowRange;
    static constexpr uint32_t kNoSlot = CQuibGridStore::kNoSlot;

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

    const CQuibGridStore& Store() const { return m_Search.Store(); }
    // Whether the current filter passes the quib of a slot, from the slot's keys.
    bool PassesFilter(const CQuibFilterMasks& filter, uint32_t slot) const
    {
        return filter.PassesEveryQuib() || filter.Passes(Store().SearchKeys()[slot], Store().Slots()[slot].quib);
    }
    // Past the run of slots of the cell's list that share the distance of the first's quib.
    uint32_t GetDistanceRunEnd(uint32_t first) const
    {
        return Store().DistanceRuns().GetRunEnd(first, Store().Slots().data());
    }
    // The nearest quib in range that is a target, that the filter passes and that accepts takes;
    // equal distances go to the quib later in GetQuibsInRange's order.
    template <typename TAccepts>
    CQuib* NearestInRange(const CVec2& point, float radius, const CQuibFilterMasks& filter, TAccepts&& accepts) const;
    // The listing's walk: the item of every quib GetQuibsInRange takes, in its order, appended to the
    // list: the quib, or the quib with its strength key (SStrengthKeyedQuib). For keyed items,
    // false when no slot of the ranges walked has a distance that is not a number, so no item
    // listed has one either.
    template <class TItem> bool ListInRange(std::vector<TItem>& list, const CVec2& point, float radius);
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

    CQuibGridSearch m_Search;
    // By slot, PackStrengthThenDistance of its keys, for the cells whose keys are packed.
    std::vector<uint64_t> m_SlotStrengthKeys;
    std::array<SCellListing, CQuibGridStore::kCellCount> m_CellListings{}; // by cell
    std::vector<CQuib*> m_QueryScratch;                                    // reused by the arc query
    const CQuibTargetingFilter* const& m_rpCurrentFilter;                  // the owner's
};
