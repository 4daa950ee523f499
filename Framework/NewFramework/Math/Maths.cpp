#include "Framework/NewFramework/Math/Maths.h"

#include <bit>

#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Math/Types/Vec3.h"
#include "Framework/NewFramework/Math/Types/Vec4.h"

namespace MATHS
{
int TruncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    if (value >= 2147483647.0f)
        return INT32_MAX;
    return static_cast<int>(value);
}

unsigned char TruncateToByte(float value)
{
    if (!(value > -9.2e18f && value < 9.2e18f))
        return 0;
    return static_cast<unsigned char>(static_cast<uint64_t>(static_cast<int64_t>(value)));
}

float roundf(const float& x)
{
    const float f = floorf(x);
    if (x - f < 0.5f)
        return f;
    return ceilf(x);
}

double round(const double& x)
{
    // Beyond 2^52 every double is whole (and NaN or infinity stays what it is), so ceil is x.
    if (!(std::fabs(x) < 4503599627370496.0))
        return ceil(x);
    // The whole part is reduced modulo 2^32 as an unsigned 32-bit value; going through a signed
    // 64-bit value keeps that well defined for negative x.
    const auto whole = static_cast<uint32_t>(static_cast<int64_t>(x));
    const double d = x - static_cast<double>(whole);
    if (d <= 0.5)
        return floor(x);
    return ceil(x);
}

CVec2 lerp(const CVec2& a, const CVec2& b, float t)
{
    return CVec2(lerp(a.x, b.x, t), lerp(a.y, b.y, t));
}

CVec3 lerp(const CVec3& a, const CVec3& b, float t)
{
    return CVec3(lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t));
}

CVec4 lerp(const CVec4& a, const CVec4& b, float t)
{
    return CVec4(lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t), lerp(a.w, b.w, t));
}

CVec2 bezier(const CVec2& p0, const CVec2& p1, const CVec2& p2, float t)
{
    return lerp(lerp(p0, p1, t), lerp(p1, p2, t), t);
}

int log2i(int n)
{
    if (n <= 0)
        return -1;
    if (n == 1)
        return 0;
    int count = 0;
    auto value = static_cast<unsigned int>(n);
    while (true)
    {
        ++count;
        if (value <= 3)
            break;
        value >>= 1;
    }
    return count;
}

unsigned int FindNearestPowerOf2(unsigned int n)
{
    if (n == 0)
        return 1;
    uint32_t v = n - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

float invsqrt(float x)
{
    const auto i = std::bit_cast<int32_t>(x);
    // Unsigned arithmetic: for negative inputs the difference leaves the signed range.
    const uint32_t bits = 0x5F3759DFu - static_cast<uint32_t>(i >> 1);
    const auto y = std::bit_cast<float>(bits);
    return ((x * -0.5f) * y * y + 1.5f) * y;
}

float frand()
{
    return static_cast<float>(CGlobalRandom::Rand()) * 0x1p-31f;
}
} // namespace MATHS
