#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

class CQuib;

// Puts quibs strongest first, at equal strength the furthest along (QuibCompare_StrengthThenDistance):
// the same order std::sort gives with that comparison, equal quibs included, but each quib's keys
// are read once rather than in every comparison. Main thread only: it sorts through a kept buffer,
// so a steady game does not allocate.
void SortByStrengthThenDistance(std::vector<CQuib*>& quibs);
// The first count places of that order without sorting the rest: afterwards the list's first
// count quibs (all of them when it holds fewer) are those SortByStrengthThenDistance would put
// there, in its order, ties included; the others follow in no given order. Cheaper when count is
// well below the list's length.
void SelectStrongestThenFurthest(std::vector<CQuib*>& quibs, size_t count);

// A quib with both keys of that order in one number: a greater key is exactly a quib the order
// puts first, for distances that are numbers.
struct SStrengthKeyedQuib
{
    // Left unset: every key is written before it is read, so growing a list need not clear it.
    SStrengthKeyedQuib() {}
    SStrengthKeyedQuib(uint64_t keyedKey, CQuib* keyedQuib) : key(keyedKey), quib(keyedQuib) {}
    uint64_t key;
    CQuib* quib;
};
// The key of an RBE and a distance that is a number.
inline uint64_t PackStrengthThenDistance(uint32_t rbe, float distance)
{
    // The distance's bits turned so that they compare as the distances do (zeros of either sign
    // alike), beneath the strength.
    // Without branches: thousands of slots a step are keyed, positive and negative in no order.
    // A zero of either sign is 0: the bits of -0 are the sign bit alone, those of no other value.
    const uint32_t raw = std::bit_cast<uint32_t>(distance);
    const uint32_t bits = raw == 0x80000000u ? 0u : raw;
    const uint32_t ordered = bits ^ (static_cast<uint32_t>(static_cast<int32_t>(bits) >> 31) | 0x80000000u);
    return (uint64_t{rbe} << 32) | ordered;
}
// The two orders above on keyed quibs: they leave the quibs as the functions above leave a list
// of the same quibs in the same first order.
void SortKeyedByStrengthThenDistance(std::vector<SStrengthKeyedQuib>& keyed);
void SelectKeyedStrongestThenFurthest(std::vector<SStrengthKeyedQuib>& keyed, size_t count);
// A keyed list's quibs into quibs, the first count places of that order first, as
// SelectStrongestThenFurthest leaves the same quibs listed in the same first order: with usable keys
// (every distance a number) only those places are handed out; without, every quib is, ordered from
// the quibs themselves. Reorders the keyed list.
void OrderKeyedInto(std::vector<SStrengthKeyedQuib>& keyed, bool keysUsable, size_t count, std::vector<CQuib*>& quibs);
