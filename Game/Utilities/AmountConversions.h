#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Money, income and RBE amounts are doubles and floats in the simulation, but several displays,
// counters and analytics fields are integers. A plain cast of a value outside the target's range
// is undefined, so every such conversion truncates towards zero and clamps; NaN gives 0.
namespace AmountConversions
{
inline int32_t TruncateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

inline uint32_t TruncateToUInt32(double value)
{
    if (std::isnan(value) || value <= 0.0)
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

inline int64_t TruncateToInt64(double value)
{
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double kLimit = 9223372036854775808.0;
    if (std::isnan(value))
        return 0;
    if (value <= -kLimit)
        return std::numeric_limits<int64_t>::min();
    if (value >= kLimit)
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(value);
}
} // namespace AmountConversions
