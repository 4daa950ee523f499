#pragma once

#include <cstdint>
#include <functional>

// One power-experience reward: a base amount plus a random addition from least to greatest
// (both included).
struct SPowerXPGain
{
    SPowerXPGain() = default;
    SPowerXPGain(int64_t base, int64_t least, int64_t greatest) : Base(base), AddMin(least), AddMax(greatest) {}

    // Base plus one uniform draw from [AddMin, AddMax]; a fresh generator is seeded for every call.
    // A gain whose least addition is above its greatest is refused with a log and yields the base.
    int64_t Generate() const;

    bool operator==(const SPowerXPGain&) const = default;

    // Where each draw takes its seed: the system's random device unless a test set another.
    using SeedSource = std::function<uint32_t()>;
    static void SetSeedSource(SeedSource source);
    static void ResetSeedSource();

    int64_t Base = 0;
    int64_t AddMin = 0;
    int64_t AddMax = 0;
};
