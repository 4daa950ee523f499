#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Amounts computed in floats (money, lives) become integers here. A float outside the target's
// range, or not a number, is undefined behaviour in a plain cast, and a definition or a modifier
// can produce one: such a value is clamped to the nearest end (NaN to 0). In range, the value is
// truncated toward zero.
namespace ClampedAmount
{
inline uint32_t ToUnsigned(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 4294967296.0f)
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

inline int32_t ToSigned(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
} // namespace ClampedAmount
