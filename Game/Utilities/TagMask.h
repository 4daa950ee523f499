#pragma once

#include <cstdint>

// Tests of an item's 64-bit tag mask against a filter's mask; the store picks its cards with them.
namespace NTags
{
// a equals b.
constexpr bool TagsMatch(uint64_t a, uint64_t b)
{
    return a == b;
}
// Every bit of b is set in a.
constexpr bool TagsIncludeAllOf(uint64_t a, uint64_t b)
{
    return (a & b) == b;
}
// a and b share a bit, or b is empty.
constexpr bool TagsIncludeSomeOf(uint64_t a, uint64_t b)
{
    return b == 0 || (a & b) != 0;
}
// a and b share no bit.
constexpr bool TagsIncludeNoneOf(uint64_t a, uint64_t b)
{
    return (a & b) == 0;
}

// What a store list shows: records sharing a bit with some-of (any when 0), none with none-of,
// and equal to exact (any when 0).
struct SFilter
{
    uint64_t someOf = 0;
    uint64_t noneOf = 0;
    uint64_t exact = 0;

    constexpr bool Matches(uint64_t tags) const
    {
        return TagsIncludeSomeOf(tags, someOf) && TagsIncludeNoneOf(tags, noneOf) &&
               (exact == 0 || TagsMatch(tags, exact));
    }
};
} // namespace NTags
