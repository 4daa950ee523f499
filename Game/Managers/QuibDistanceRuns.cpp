#include "Game/Managers/QuibDistanceRuns.h"

#include <cstddef>
#include <immintrin.h>
#include <limits>

#include "Framework/NewFramework/Utilities/RoomyGrowth.h"
#include "Game/Managers/QuibGridStore.h"

void CQuibDistanceRuns::MakeRoom(size_t slots)
{
    MakeRoomFourfold(m_DistanceRunLast, slots);
}

void CQuibDistanceRuns::Forget()
{
    m_DistanceRunCount = 0;
    m_bDistanceRunsPending = false;
}

void CQuibDistanceRuns::NoteRunsOf(uint32_t begin, uint32_t end, bool ordered) const
{
    uint32_t* const runLast = m_DistanceRunLast.data();
    if (!ordered)
    {
        for (uint32_t slot = begin; slot < end; ++slot)
            runLast[slot] = slot;
        return;
    }
    if (begin == end)
        return;
    // A distance that is not a number equals none, its own neither. The range's bounds come as
    // values, apart from the stores.
    const CQuibGridStore::SCellEntry* const order = m_rStore.CellOrder().data();
    uint32_t last = end - 1;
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

void CQuibDistanceRuns::NoteRunsAndCrowdsOf(uint32_t begin, uint32_t end) const
{
    // NoteRunsOf for a cell's list, and what LookAtCrowd would find of each run long
    // enough to be a crowd: it would look at the slots as they are now, since none moved, and its
    // comparisons with the run's first place come to the same with its last (equality of places
    // that are numbers is an equivalence, and one that is not equals none). Its largest addon and
    // whether every addon is at least zero do not hang on the order the slots are met in. A slot's
    // place, radius and addon load as one register: the lanes of the place and of the addon are
    // the ones read.
    if (begin == end)
        return;
    static_assert(offsetof(SQuibGridSlot, radius) == offsetof(SQuibGridSlot, position) + 2 * sizeof(float) &&
                      offsetof(SQuibGridSlot, hitAddon) == offsetof(SQuibGridSlot, position) + 3 * sizeof(float),
                  "a slot's place, radius and addon load as one register");
    uint32_t* const runLast = m_DistanceRunLast.data();
    const CQuibGridStore::SCellEntry* const order = m_rStore.CellOrder().data();
    const SQuibGridSlot* const slots = m_rStore.Slots().data();
    SCrowd* const crowds = m_Crowds.data();
    const uint32_t stamp = m_CrowdStamp;
    const __m128 zero = _mm_setzero_ps();
    const __m128 every = _mm_castsi128_ps(_mm_set1_epi32(-1));
    uint32_t last = end - 1;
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
    for (uint32_t slot = end; slot-- > begin;)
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

void CQuibDistanceRuns::NoteRuns() const
{
    m_bDistanceRunsPending = false;
    // Backwards through each cell's slots, which hold its quibs in the rebuild's order: a quib
    // followed in its cell by one of equal distance shares that one's run end. The large quibs'
    // range is in no distance order: each of them is a run of its own. What a search learnt of the
    // runs' places before holds no more.
    Start();
    const auto& ranges = m_rStore.SlotRanges();
    for (const int cell : m_rStore.UsedCells())
        NoteRunsOf(ranges[static_cast<size_t>(cell)].begin, ranges[static_cast<size_t>(cell)].end);
    NoteRunsOf(ranges[CQuibGridStore::kOverflowRange].begin, ranges[CQuibGridStore::kOverflowRange].end, false);
}

void CQuibDistanceRuns::Start() const
{
    // Grown only: every slot's run is noted before it is read.
    if (m_DistanceRunLast.size() < m_rStore.Slots().size())
        m_DistanceRunLast.resize(m_rStore.Slots().size());
    m_DistanceRunCount = m_rStore.Slots().size();
    if (m_Crowds.size() < m_rStore.Slots().size())
    {
        MakeRoomFourfold(m_Crowds, m_rStore.Slots().capacity());
        m_Crowds.resize(m_rStore.Slots().size());
    }
    // A stamp that comes round again would take a crowd looked at that many rebuilds ago.
    if (++m_CrowdStamp == 0)
    {
        for (SCrowd& crowd : m_Crowds)
            crowd.stamp = 0;
        m_CrowdStamp = 1;
    }
}

const CQuibDistanceRuns::SCrowd* CQuibDistanceRuns::LookAtCrowd(int cell, uint32_t first, uint32_t end) const
{
    // The places are the rebuild's only while none of the cell's quibs moved; a slot emptied since
    // keeps its place, and is never taken. A run cut short by a quib that left is not the one
    // looked at.
    if (!m_rStore.CellKeysAsRebuilt(cell) || m_DistanceRunLast[first] + 1 != end)
        return nullptr;
    SCrowd& crowd = m_Crowds[first];
    if (crowd.stamp != m_CrowdStamp)
    {
        // Every slot read, without a branch a crowd's places or addons could mislead. An addon
        // below zero or not a number leaves the reach unknown, which a most of not a number says.
        const SQuibGridSlot* const slots = m_rStore.Slots().data();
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
