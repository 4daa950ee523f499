#include "Framework/NewFramework/Math/Types/Vec2i.h"

#include <limits>

#include "Framework/NewFramework/Math/Types/Vec2.h"

namespace
{
// Truncation toward zero; values the integer cannot hold saturate and NaN gives 0 rather than
// leaving the conversion undefined.
int32_t TruncateToInt(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (value < -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
} // namespace

CVec2i::CVec2i(const CVec2& v) : x(TruncateToInt(v.x)), y(TruncateToInt(v.y)) {}

CVec2i::CVec2i(const CVec2* v) : CVec2i(*v) {}
