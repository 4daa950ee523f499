#pragma once

#include <cstdint>
#include <cstdlib>

// The process-wide random source for every draw that is not part of a seeded, replayable
// sequence (particles, sound variants, map shuffles, behaviour-tree chances). It stands in for
// the C library's rand(): same range 0 … RAND_MAX and, seeded alike, the same numbers as the
// C library's generator, but tests can seed and reset it. Any thread may draw.
class CGlobalRandom
{
public:
    static constexpr int32_t kRandMax = 2147483647;
    static_assert(RAND_MAX == kRandMax, "callers rely on the C library's range");

    // The next value in 0 … kRandMax.
    static int32_t Rand();
    // Restarts the sequence from the seed (0 is taken as 1, as the C library does).
    static void Seed(uint32_t seed);
    // The seed a program starts from: its start time in seconds, mixed with a finer clock and its
    // process id, so that two programs started in the same second on one machine draw apart.
    static uint32_t StartSeed(uint64_t calendarSeconds, uint64_t fineClock, uint64_t processID);
    // Back to the state of a fresh process (seed 1), for tests.
    static void Reset();
};
