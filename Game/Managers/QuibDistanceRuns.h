#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Objects/Quibs/Quib.h"

class CQuibGridStore;

// The runs of equal distance in the quib grid's cell lists: by slot, the last slot of its run, so
// that a search settles a run together. Quibs held or sent in a crowd stand by the hundred at one
// place and distance, and what a search finds of such a crowd's places is kept for the others of
// the same rebuild. The rebuild notes the runs as it fills its cells, or leaves them to the first
// search that needs them. It reads the store's slots and order. Main thread only.
class CQuibDistanceRuns
{
public:
    // By a run's first slot, what a search found of the run's places: whether they are one, and
    // the greatest hit addon (not a number when one is below zero or not a number). Held while its
    // stamp is the one the runs were last noted under.
    struct SCrowd
    {
        uint32_t stamp = 0;
        bool onePlace = false;
        float mostHitAddon = 0.0f;
    };
    static constexpr uint32_t kLeastCrowd = 8;

    explicit CQuibDistanceRuns(const CQuibGridStore& store) : m_rStore(store) {}
    CQuibDistanceRuns(const CQuibDistanceRuns&) = delete;
    CQuibDistanceRuns& operator=(const CQuibDistanceRuns&) = delete;

    // Room for the runs of as many slots, so that noting them does not allocate.
    void MakeRoom(size_t slots);
    // Whether the runs are left to the first search that needs them (the rebuild did not note them).
    void SetPending(bool pending) { m_bDistanceRunsPending = pending; }
    // Forgets the runs noted at the last rebuild: they may name quibs that are going.
    void Forget();
    // Makes room for the runs of this rebuild's slots and forgets what searches learnt of the
    // last rebuild's crowds; whoever notes the runs calls it first.
    void Start() const;
    // Backwards through the range's slots, in the rebuild's order (the store's ranges): each names
    // the last slot of its run of equal distance. Out of order (the large quibs' range) each slot
    // is a run of its own.
    void NoteRunsOf(uint32_t begin, uint32_t end, bool ordered = true) const;
    // The runs of an ordered range as rebuilt, and the crowds among them as LookAtCrowd finds them.
    void NoteRunsAndCrowdsOf(uint32_t begin, uint32_t end) const;

    // Past the run of slots of the cell's list that share the distance of the first's quib.
    uint32_t GetRunEnd(uint32_t first, const SQuibGridSlot* slots) const;
    // The run of [first, end) (from GetRunEnd) when it is a crowd at one place in a cell none of
    // whose quibs moved since the rebuild, looked at once a rebuild; else null.
    const SCrowd* GetCrowdPlace(int cell, uint32_t first, uint32_t end) const
    {
        return end - first < kLeastCrowd ? nullptr : LookAtCrowd(cell, first, end);
    }
    // Whether IsInRange is false for every quib of a crowd at the place.
    static bool IsCrowdOutOfRange(const SCrowd& crowd, const CVec2& place, const CVec2& point, float radius);

private:
    const SCrowd* LookAtCrowd(int cell, uint32_t first, uint32_t end) const;
    // Notes the runs of equal distance in every cell's list from the last rebuild.
    void NoteRuns() const;

    const CQuibGridStore& m_rStore;
    // By slot, the slot of the last quib of its cell's run of equal distance, for the first count
    // slots (none once forgotten); the room past them is kept for the next rebuild's runs.
    mutable std::vector<uint32_t> m_DistanceRunLast;
    mutable size_t m_DistanceRunCount = 0;
    mutable std::vector<SCrowd> m_Crowds;
    mutable uint32_t m_CrowdStamp = 0;
    mutable bool m_bDistanceRunsPending = false;
};

// The run's last quib, noted for the rebuild; one that left the grid since ends the run at the
// next slot instead. Inlined into the searches' walks over their cells' lists.
[[gnu::always_inline]] inline uint32_t CQuibDistanceRuns::GetRunEnd(uint32_t first, const SQuibGridSlot* slots) const
{
    if (m_bDistanceRunsPending)
        NoteRuns();
    if (first < m_DistanceRunCount)
    {
        const uint32_t last = m_DistanceRunLast[first];
        if (slots[last].quib != nullptr)
            return last + 1;
    }
    return first + 1;
}

inline bool CQuibDistanceRuns::IsCrowdOutOfRange(const SCrowd& crowd, const CVec2& place, const CVec2& point,
                                                 float radius)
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
