#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// The orders of the quib grid's lists over its entries (anything with a distance, an RBE and an
// order in the object list), and the sorts the rebuild keeps them with: insertion sorts that pass
// over a nearly sorted list in one sweep and give up past a budget of moves, and the merge of two
// sorted runs. A distance that is not a number is never before another, which leaves the orders
// short of total: then only the whole sort decides as it always has.
namespace QuibGridOrder
{
// The distance order of the grid lists: further along first, then the greater RBE, then the
// earlier in the object list.
template <class tEntry> bool IsBeforeByDistance(const tEntry& a, const tEntry& b)
{
    if (a.distance != b.distance)
        return a.distance > b.distance;
    if (a.rbe != b.rbe)
        return a.rbe > b.rbe;
    return a.order < b.order;
}

// The strength order: the greater RBE first, then as the distance order.
template <class tEntry> bool IsBeforeByStrength(const tEntry& a, const tEntry& b)
{
    if (a.rbe != b.rbe)
        return a.rbe > b.rbe;
    if (a.distance != b.distance)
        return a.distance > b.distance;
    return a.order < b.order;
}

// The two orders as function objects, whose comparisons the sorts inline.
struct SBeforeByDistance
{
    template <class tEntry> bool operator()(const tEntry& a, const tEntry& b) const { return IsBeforeByDistance(a, b); }
};
struct SBeforeByStrength
{
    template <class tEntry> bool operator()(const tEntry& a, const tEntry& b) const { return IsBeforeByStrength(a, b); }
};

// A distance's place in the descending order as an unsigned key: the further along, the smaller.
// Both zeros are equal distances and take one key; there is no key for a distance that is not a number.
inline uint32_t DescendingDistanceKey(float distance)
{
    const uint32_t bits = std::bit_cast<uint32_t>(distance == 0.0f ? 0.0f : distance);
    const uint32_t ascending = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
    return ~ascending;
}

// Sorts count entries (no distance that is not a number among them) by distance without moving
// them: keys[i] becomes the i-th key of the order, whose index (KeyedIndex) names its entry. Each
// entry's distance, RBE and order, less their least values, are packed into one number with its
// index beneath, which orders as the entries do and is never equal to another: a sort of plain
// numbers, compared in one instruction, gives the order any sort of the entries gives. False,
// nothing sorted, when the packed keys would not fit in 64 bits.
template <class tEntry> bool SortByPackedKeys(const tEntry* entries, size_t count, uint64_t* keys, uint32_t& indexBits)
{
    if (count == 0)
        return false;
    uint32_t leastDistance = UINT32_MAX;
    uint32_t mostDistance = 0;
    uint32_t leastRbe = UINT32_MAX;
    uint32_t mostRbe = 0;
    uint32_t leastOrder = UINT32_MAX;
    uint32_t mostOrder = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t distance = DescendingDistanceKey(entries[i].distance);
        leastDistance = std::min(leastDistance, distance);
        mostDistance = std::max(mostDistance, distance);
        leastRbe = std::min(leastRbe, entries[i].rbe);
        mostRbe = std::max(mostRbe, entries[i].rbe);
        leastOrder = std::min(leastOrder, entries[i].order);
        mostOrder = std::max(mostOrder, entries[i].order);
    }
    const uint32_t rbeBits = static_cast<uint32_t>(std::bit_width(mostRbe - leastRbe));
    const uint32_t orderBits = static_cast<uint32_t>(std::bit_width(mostOrder - leastOrder));
    indexBits = static_cast<uint32_t>(std::bit_width(count - 1));
    if (std::bit_width(mostDistance - leastDistance) + rbeBits + orderBits + indexBits > 64)
        return false;
    for (size_t i = 0; i < count; ++i)
    {
        const tEntry& entry = entries[i];
        // The greater RBE first: its key counts down from the greatest.
        uint64_t key = DescendingDistanceKey(entry.distance) - leastDistance;
        key = (key << rbeBits) | (mostRbe - entry.rbe);
        key = (key << orderBits) | (entry.order - leastOrder);
        keys[i] = (key << indexBits) | i;
    }
    std::sort(keys, keys + count);
    return true;
}
// Fewer entries than this are sorted as they are: the keys' passes would cost more than they save.
constexpr size_t kLeastPackedSort = 64;
// The index a packed key names.
inline size_t KeyedIndex(uint64_t key, uint32_t indexBits)
{
    return static_cast<size_t>(key & ((uint64_t{1} << indexBits) - 1));
}

// Sorts the entries by distance with an insertion sort, which passes over a nearly sorted list in
// one sweep; false, the entries left part sorted, once it has moved entries more than budget
// places in all.
template <class tEntry> bool InsertionSortWithin(std::vector<tEntry>& entries, size_t budget)
{
    const size_t count = entries.size();
    for (size_t i = 1; i < count; ++i)
    {
        // Most entries are in place already: they stay where they are, uncopied.
        if (!IsBeforeByDistance(entries[i], entries[i - 1]))
            continue;
        const tEntry entry = entries[i];
        size_t j = i;
        while (j > 0 && IsBeforeByDistance(entry, entries[j - 1]))
        {
            entries[j] = entries[j - 1];
            --j;
            if (--budget == 0)
            {
                entries[j] = entry;
                return false;
            }
        }
        entries[j] = entry;
    }
    return true;
}
// Sorts [first, last) by distance with an insertion sort, [first, from) being sorted already; once
// it has moved entries more than budget places in all it stops, and the entries before the place
// it returns are sorted (last when all are).
template <class tEntry> tEntry* InsertionSortFrom(tEntry* first, tEntry* from, tEntry* last, size_t budget)
{
    for (tEntry* at = from == first ? first + 1 : from; at < last; ++at)
    {
        if (at->distance < at[-1].distance || !IsBeforeByDistance(*at, at[-1]))
            continue;
        const tEntry entry = *at;
        tEntry* hole = at;
        do
        {
            *hole = hole[-1];
            --hole;
        } while (hole > first && IsBeforeByDistance(entry, hole[-1]));
        *hole = entry;
        const size_t moved = static_cast<size_t>(at - hole);
        if (moved >= budget)
            return at + 1;
        budget -= moved;
    }
    return last;
}

// Merges the sorted runs [first, middle) and [middle, last) by distance in place, through scratch
// (room for the first run): the first run's entries that come before the second's first stay.
template <class tEntry> void MergeSortedRuns(tEntry* first, tEntry* middle, tEntry* last, tEntry* scratch)
{
    if (first == middle || middle == last || !IsBeforeByDistance(*middle, middle[-1]))
        return;
    first = std::upper_bound(first, middle, *middle, SBeforeByDistance());
    tEntry* const scratchEnd = std::copy(first, middle, scratch);
    const tEntry* left = scratch;
    tEntry* right = middle;
    tEntry* out = first;
    while (left < scratchEnd && right < last)
        *out++ = IsBeforeByDistance(*right, *left) ? *right++ : *left++;
    std::copy(left, static_cast<const tEntry*>(scratchEnd), out);
}
// Sorts [first, last) by distance, [first, from) being sorted already and the rest nearly so (the
// last order of quibs of mixed speeds, some of which overtook others): each entry that comes before
// the last one kept is set aside, the rest stay in their order, and those set aside are sorted on
// their own and merged in from the back. The range is never sorted whole: its kept entries are
// passed over once. Scratch has room for the entries from from on, and so has keys, when given:
// where the order is total (no distance that is not a number) the entries set aside are then
// sorted by their packed keys.
template <class tEntry>
void SortNearlySortedRest(tEntry* first, tEntry* from, tEntry* last, tEntry* scratch, uint64_t* keys = nullptr)
{
    // The entries already in order after the sorted front stay where they are, uncopied.
    tEntry* at = from == first && from < last ? from + 1 : from;
    while (at < last && !IsBeforeByDistance(*at, at[-1]))
        ++at;
    tEntry* kept = at;
    size_t aside = 0;
    for (; at < last; ++at)
    {
        if (!IsBeforeByDistance(*at, kept[-1]))
            *kept++ = *at;
        else
            scratch[aside++] = *at;
    }
    if (aside == 0)
        return;
    // Those set aside came in their last order too, mostly in order among themselves.
    tEntry* const asideEnd = scratch + aside;
    tEntry* out = last;
    uint32_t indexBits = 0;
    // Where the packed keys may sort them the insertion gives up sooner: their sort costs less than
    // the moves of one that takes long.
    const bool mayPack = keys != nullptr && aside >= kLeastPackedSort;
    if (InsertionSortFrom(scratch, scratch, asideEnd, mayPack ? aside / 16 + 16 : aside + 16) != asideEnd)
    {
        if (mayPack && SortByPackedKeys(scratch, aside, keys, indexBits))
        {
            // The same merge, the entries set aside taken in their keys' order.
            while (aside > 0)
            {
                const tEntry& next = scratch[KeyedIndex(keys[aside - 1], indexBits)];
                if (kept > first && IsBeforeByDistance(next, kept[-1]))
                {
                    *--out = *--kept;
                    continue;
                }
                *--out = next;
                --aside;
            }
            return;
        }
        std::sort(scratch, asideEnd, SBeforeByDistance());
    }
    // From the back, the later of the two runs' last entries goes last.
    while (aside > 0)
    {
        if (kept > first && IsBeforeByDistance(scratch[aside - 1], kept[-1]))
            *--out = *--kept;
        else
            *--out = scratch[--aside];
    }
}

} // namespace QuibGridOrder
