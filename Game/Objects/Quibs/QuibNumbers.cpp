#include "Game/Objects/Quibs/QuibNumbers.h"

#include <cmath>
#include <limits>

namespace QuibNumbers
{
int TruncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    // The float nearest INT_MAX rounds up to 2^31, which no int holds.
    if (value >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

uint32_t ClampToUnsigned(int64_t value)
{
    if (value < 0)
        return 0;
    if (value > static_cast<int64_t>(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

uint32_t TruncateToUnsigned(float value)
{
    if (std::isnan(value) || value <= 0.0f)
        return 0;
    if (value >= 4294967296.0f)
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}
} // namespace QuibNumbers
