#pragma once

#include <cstdint>

// The minimal standard generator behind the simulation's per-tower, per-power, per-side and
// per-round sequences: state × 48271 mod (2^31 − 1). Both clients step it alike.
namespace LehmerRandom
{
constexpr uint32_t kMultiplier = 48271u;
constexpr uint32_t kModulus = 2147483647u;

// One step of the sequence.
constexpr uint32_t Next(uint32_t state)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(state) * kMultiplier % kModulus);
}
// One step whose result is a usable seed: a state of 0 (which would stay 0 for good) becomes 1.
constexpr uint32_t NextSeed(uint32_t state)
{
    const uint32_t next = Next(state);
    return next == 0 ? 1u : next;
}
// The state as a draw in [0, 1).
constexpr float ToUnit(uint32_t state)
{
    return static_cast<float>(state) / 2147483648.0f;
}
} // namespace LehmerRandom
