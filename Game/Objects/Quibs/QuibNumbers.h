#pragma once

#include <cstdint>

// The conversions of quib health and RBE arithmetic from floats to whole numbers. Health may run
// far below zero (overkill) or, from a broken rule value, be infinite or not a number: these
// clamp into range instead of leaving the result to the processor.
namespace QuibNumbers
{
// Truncates towards zero, clamped to the int range; NaN gives 0.
int TruncateToInt(float value);
// Clamped to [0, 4294967295].
uint32_t ClampToUnsigned(int64_t value);
// Truncates towards zero, clamped to [0, 4294967295]; NaN gives 0.
uint32_t TruncateToUnsigned(float value);
} // namespace QuibNumbers
