#include "Game/Managers/QuibStrengthOrder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "Game/Managers/QuibGridReading.h"
#include "Game/Objects/Quibs/Quib.h"

using QuibGridReading::RbeOf;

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

namespace
{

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
