#include "Game/Managers/QuibGridOrder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace
{
struct SEntry
{
    float distance;
    uint32_t rbe;
    uint32_t order;
    bool operator==(const SEntry&) const = default;
};

// Entries in object order: distances from few values (ties in distance decided by RBE, and ties in
// both by the order) or from many.
std::vector<SEntry> MakeEntries(uint32_t count, uint32_t distances, uint32_t rbes, uint32_t seed)
{
    std::vector<SEntry> entries;
    uint32_t state = seed;
    auto next = [&state]
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (uint32_t i = 0; i < count; ++i)
        entries.push_back({static_cast<float>(next() % distances) * 2.5f - 40.0f, 1 + next() % rbes, i});
    return entries;
}

std::vector<SEntry> Sorted(std::vector<SEntry> entries)
{
    std::sort(entries.begin(), entries.end(), QuibGridOrder::SBeforeByDistance());
    return entries;
}

// What the rebuild does with a range: insertion from the sorted front on, and past the budget the
// rest sorted apart and merged in.
void SortFrom(std::vector<SEntry>& entries, size_t sortedFront, size_t budget, std::vector<SEntry>& scratch)
{
    SEntry* const first = entries.data();
    SEntry* const last = first + entries.size();
    SEntry* const stop = QuibGridOrder::InsertionSortFrom(first, first + sortedFront, last, budget);
    EXPECT_TRUE(std::is_sorted(first, stop, QuibGridOrder::SBeforeByDistance())) << "the front it returns is sorted";
    if (stop == last)
        return;
    std::sort(stop, last, QuibGridOrder::SBeforeByDistance());
    scratch.resize(entries.size());
    QuibGridOrder::MergeSortedRuns(first, stop, last, scratch.data());
}
} // namespace

// However far the insertion gets before its budget runs out, the sorted front with the rest sorted
// and merged in is the whole sort's order, ties in distance and in RBE included.
TEST(QuibGridOrder, AnInsertionStoppedAtItsBudgetAndMergedIsTheWholeSort)
{
    const struct
    {
        const char* name;
        uint32_t count;
        uint32_t distances;
        uint32_t rbes;
    } cases[] = {
        {"one entry", 1, 10, 1},
        {"two entries", 2, 10, 3},
        {"many distances", 60, 1000, 4},
        {"ties in distance", 60, 4, 3},
        {"ties in distance and RBE", 60, 3, 1},
        {"a crowd at one place", 40, 1, 1},
    };
    const size_t budgets[] = {0, 1, 3, 20, 100000};
    std::vector<SEntry> scratch;
    for (const auto& c : cases)
    {
        for (const size_t budget : budgets)
        {
            SCOPED_TRACE(testing::Message() << c.name << ", budget " << budget);
            const std::vector<SEntry> entries = MakeEntries(c.count, c.distances, c.rbes, c.count * 7 + 1);
            std::vector<SEntry> sorted = entries;
            SortFrom(sorted, 0, budget, scratch);
            EXPECT_EQ(sorted, Sorted(entries));
        }
    }
}

// A cell's stayers come sorted, the quibs that came in after them: inserting only those, each
// stayer is still in the whole sort's place, wherever the newcomers belong and whatever the budget.
TEST(QuibGridOrder, QuibsComingInAfterSortedStayersLandWhereTheWholeSortPutsThem)
{
    const struct
    {
        const char* name;
        uint32_t stayers;
        uint32_t newcomers;
        float newcomersAt; // added to each newcomer's distance: behind, among or ahead of the stayers
    } cases[] = {
        {"newcomers among the stayers", 30, 12, 0.0f},
        {"newcomers behind every stayer", 30, 12, -1000.0f},
        {"newcomers ahead of every stayer", 30, 12, 1000.0f},
        {"no stayers", 0, 12, 0.0f},
        {"one newcomer", 30, 1, 0.0f},
        {"more newcomers than stayers", 5, 40, 0.0f},
    };
    const size_t budgets[] = {0, 2, 13, 100000};
    std::vector<SEntry> scratch;
    for (const auto& c : cases)
    {
        for (const size_t budget : budgets)
        {
            SCOPED_TRACE(testing::Message() << c.name << ", budget " << budget);
            std::vector<SEntry> entries = Sorted(MakeEntries(c.stayers, 50, 3, 11));
            std::vector<SEntry> newcomers = MakeEntries(c.newcomers, 50, 3, 23);
            for (SEntry& entry : newcomers)
            {
                entry.distance += c.newcomersAt;
                entry.order += c.stayers;
            }
            entries.insert(entries.end(), newcomers.begin(), newcomers.end());
            const std::vector<SEntry> expected = Sorted(entries);
            SortFrom(entries, c.stayers, budget, scratch);
            EXPECT_EQ(entries, expected);
        }
    }
}

// The merge of two sorted runs, split anywhere, is their sort; a first run wholly before the second
// is left as it is.
TEST(QuibGridOrder, MergingTwoSortedRunsGivesTheirSort)
{
    const std::vector<SEntry> entries = MakeEntries(24, 6, 2, 5);
    std::vector<SEntry> scratch(entries.size());
    for (size_t split = 0; split <= entries.size(); ++split)
    {
        SCOPED_TRACE(testing::Message() << "split at " << split);
        std::vector<SEntry> runs = entries;
        std::sort(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(split), QuibGridOrder::SBeforeByDistance());
        std::sort(runs.begin() + static_cast<std::ptrdiff_t>(split), runs.end(), QuibGridOrder::SBeforeByDistance());
        QuibGridOrder::MergeSortedRuns(runs.data(), runs.data() + split, runs.data() + runs.size(), scratch.data());
        EXPECT_EQ(runs, Sorted(entries));
    }
    // The scratch is never read where the runs are already in order.
    std::vector<SEntry> inOrder = Sorted(entries);
    const std::vector<SEntry> before = inOrder;
    QuibGridOrder::MergeSortedRuns(inOrder.data(), inOrder.data() + 10, inOrder.data() + inOrder.size(),
                                   static_cast<SEntry*>(nullptr));
    EXPECT_EQ(inOrder, before);
}

// Within its budget the insertion sorts the whole list and says so; a list that needs more moves
// stops with the front it sorted.
TEST(QuibGridOrder, TheInsertionStopsOnlyOnceItsMovesPassTheBudget)
{
    std::vector<SEntry> oneOut = Sorted(MakeEntries(20, 1000, 2, 3));
    std::rotate(oneOut.begin() + 5, oneOut.begin() + 8, oneOut.begin() + 9); // one entry three places early
    std::vector<SEntry> enough = oneOut;
    EXPECT_EQ(QuibGridOrder::InsertionSortFrom(enough.data(), enough.data(), enough.data() + enough.size(), 4),
              enough.data() + enough.size());
    EXPECT_EQ(enough, Sorted(oneOut));
    std::vector<SEntry> tight = oneOut;
    EXPECT_EQ(QuibGridOrder::InsertionSortFrom(tight.data(), tight.data(), tight.data() + tight.size(), 3),
              tight.data() + 9);
    EXPECT_TRUE(std::is_sorted(tight.begin(), tight.begin() + 9, QuibGridOrder::SBeforeByDistance()));

    std::vector<SEntry> vector = oneOut;
    EXPECT_TRUE(QuibGridOrder::InsertionSortWithin(vector, 4));
    EXPECT_EQ(vector, Sorted(oneOut));
    vector = oneOut;
    EXPECT_FALSE(QuibGridOrder::InsertionSortWithin(vector, 3));
}

// A list in its last order after quibs of mixed speeds moved: some overtook others (moved ahead by
// a few places), one slow quib was overtaken by many, or the order is wholly reversed. Fixed up
// from any sorted front, the list is the whole sort's order, ties included.
TEST(QuibGridOrder, ANearlySortedRestFixedUpIsTheWholeSort)
{
    enum class eDisorder
    {
        None,
        FastOvertake,
        SlowOvertaken,
        Reversed,
        NewcomersAmong,
    };
    const struct
    {
        const char* name;
        uint32_t count;
        uint32_t distances;
        eDisorder disorder;
    } cases[] = {
        {"in order", 40, 1000, eDisorder::None},
        {"fast quibs overtook a few places", 60, 1000, eDisorder::FastOvertake},
        {"fast quibs overtook, ties in distance", 60, 5, eDisorder::FastOvertake},
        {"a slow quib overtaken by many", 50, 1000, eDisorder::SlowOvertaken},
        {"reversed", 45, 1000, eDisorder::Reversed},
        {"newcomers among sorted stayers", 50, 1000, eDisorder::NewcomersAmong},
        {"one entry", 1, 10, eDisorder::None},
        {"two entries reversed", 2, 10, eDisorder::Reversed},
    };
    for (const auto& c : cases)
    {
        const std::vector<SEntry> entries = MakeEntries(c.count, c.distances, 3, c.count * 5 + 3);
        std::vector<SEntry> disordered = Sorted(entries);
        const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(disordered.size());
        switch (c.disorder)
        {
        case eDisorder::None:
            break;
        case eDisorder::FastOvertake:
            for (std::ptrdiff_t i = 7; i + 1 < size; i += 9)
                std::rotate(disordered.begin() + i - 4, disordered.begin() + i, disordered.begin() + i + 1);
            break;
        case eDisorder::SlowOvertaken:
            std::rotate(disordered.begin() + 3, disordered.begin() + 4, disordered.begin() + 40);
            break;
        case eDisorder::Reversed:
            std::reverse(disordered.begin(), disordered.end());
            break;
        case eDisorder::NewcomersAmong:
            for (std::ptrdiff_t i = 2; i < size; i += 5)
                std::rotate(disordered.begin() + i, disordered.begin() + i + 1, disordered.end());
            break;
        }
        // Sorted fronts from none to the longest the list has.
        size_t front = 0;
        while (front < disordered.size() &&
               std::is_sorted(disordered.begin(), disordered.begin() + static_cast<std::ptrdiff_t>(front) + 1,
                              QuibGridOrder::SBeforeByDistance()))
            ++front;
        for (const size_t sortedFront : {size_t{0}, front / 2, front})
        {
            SCOPED_TRACE(testing::Message() << c.name << ", sorted front " << sortedFront);
            std::vector<SEntry> fixed = disordered;
            std::vector<SEntry> scratch(fixed.size());
            QuibGridOrder::SortNearlySortedRest(fixed.data(), fixed.data() + sortedFront, fixed.data() + fixed.size(),
                                                scratch.data());
            EXPECT_EQ(fixed, Sorted(entries));
        }
    }
}

// The rest of a range set aside in number, sorted by its packed keys and merged in, is the whole
// sort's order: ties in distance (both zeros among them) decided by RBE and by the order, distances
// of either sign. Where the keys would not fit in one number the rest is sorted as the entries.
TEST(QuibGridOrder, ARestSortedByItsPackedKeysIsTheWholeSort)
{
    const struct
    {
        const char* name;
        uint32_t count;
        uint32_t distances;
        uint32_t rbes;
        bool zeros; // every fifth distance a zero of either sign
        bool wide;  // distances, RBEs and orders too far apart for one number
        bool packs; // whether the keys fit
    } cases[] = {
        {"many distances", 400, 100000, 4, false, false, true},
        {"ties in distance", 300, 5, 3, false, false, true},
        {"ties in distance and RBE", 300, 3, 1, false, false, true},
        {"zeros of both signs", 250, 50, 2, true, false, true},
        {"a crowd at one place", 200, 1, 1, false, false, true},
        {"too wide to pack", 300, 1000, 3, false, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<SEntry> entries = MakeEntries(c.count, c.distances, c.rbes, c.count * 3 + 7);
        for (size_t i = 0; i < entries.size(); ++i)
        {
            SEntry& entry = entries[i];
            if (c.zeros && i % 5 == 0)
                entry.distance = i % 10 == 0 ? -0.0f : 0.0f;
            if (c.wide)
            {
                entry.distance *= i % 2 == 0 ? 1.0e30f : -1.0e-30f;
                entry.rbe = i % 3 == 0 ? 1u : 0x7FFFFFFFu - entry.rbe;
                entry.order = i % 4 == 0 ? static_cast<uint32_t>(i) : 0xF0000000u + static_cast<uint32_t>(i);
            }
        }
        const std::vector<SEntry> expected = Sorted(entries);

        // The keys alone: the order they give, when they fit.
        std::vector<uint64_t> keys(entries.size());
        uint32_t indexBits = 0;
        ASSERT_EQ(QuibGridOrder::SortByPackedKeys(entries.data(), entries.size(), keys.data(), indexBits), c.packs);
        if (c.packs)
        {
            std::vector<SEntry> byKeys;
            for (const uint64_t key : keys)
                byKeys.push_back(entries[QuibGridOrder::KeyedIndex(key, indexBits)]);
            EXPECT_EQ(byKeys, expected);
        }

        // In a range: a sorted front, then the rest reversed, so that nearly all of it is set aside.
        for (const size_t sortedFront : {size_t{0}, size_t{1}, entries.size() / 3})
        {
            SCOPED_TRACE(testing::Message() << "sorted front " << sortedFront);
            std::vector<SEntry> fixed = expected;
            std::reverse(fixed.begin() + static_cast<std::ptrdiff_t>(sortedFront), fixed.end());
            std::vector<SEntry> scratch(fixed.size());
            QuibGridOrder::SortNearlySortedRest(fixed.data(), fixed.data() + sortedFront, fixed.data() + fixed.size(),
                                                scratch.data(), keys.data());
            EXPECT_EQ(fixed, expected);
        }
    }
}
