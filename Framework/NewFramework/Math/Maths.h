#pragma once

#include <cmath>
#include <cstdint>
#include <tuple>

class CVec2;
class CVec3;
class CVec4;

// The scalar maths the engine and the game call instead of the standard library. Several of
// these have exact rules others rely on (how halves round, how clamps treat reversed bounds),
// so use these rather than the standard functions of the same meaning.
namespace MATHS
{
inline constexpr float kPi = 3.1415927f;

// --- Standard functions, single precision (radians) ---
inline float powf(const float& base, const float& exponent)
{
    return std::pow(base, exponent);
}
inline float sqrtf(const float& x)
{
    return std::sqrt(x);
}
inline float logf(const float& x)
{
    return std::log(x);
}
inline float log10f(const float& x)
{
    return std::log10(x);
}
inline float expf(const float& x)
{
    return std::exp(x);
}
inline float sinf(const float& x)
{
    return std::sin(x);
}
inline float cosf(const float& x)
{
    return std::cos(x);
}
inline float tanf(const float& x)
{
    return std::tan(x);
}
inline float asinf(const float& x)
{
    return std::asin(x);
}
inline float acosf(const float& x)
{
    return std::acos(x);
}
inline float atanf(const float& x)
{
    return std::atan(x);
}
inline float ceilf(const float& x)
{
    return std::ceil(x);
}
inline float floorf(const float& x)
{
    return std::floor(x);
}
inline float fmod(const float& x, const float& y)
{
    return std::fmod(x, y);
}

// --- Standard functions, double precision (radians) ---
inline double pow(const double& base, const double& exponent)
{
    return std::pow(base, exponent);
}
inline double sqrt(const double& x)
{
    return std::sqrt(x);
}
inline double log(const double& x)
{
    return std::log(x);
}
inline double log10(const double& x)
{
    return std::log10(x);
}
inline double exp(const double& x)
{
    return std::exp(x);
}
inline double sin(const double& x)
{
    return std::sin(x);
}
inline double cos(const double& x)
{
    return std::cos(x);
}
inline double tan(const double& x)
{
    return std::tan(x);
}
inline double asin(const double& x)
{
    return std::asin(x);
}
inline double acos(const double& x)
{
    return std::acos(x);
}
inline double atan(const double& x)
{
    return std::atan(x);
}
inline double atan2(const double& y, const double& x)
{
    return std::atan2(y, x);
}
inline double ceil(const double& x)
{
    return std::ceil(x);
}
inline double floor(const double& x)
{
    return std::floor(x);
}

// --- Signs ---
// The value with its sign bit cleared (−0 gives +0, a NaN stays a NaN).
inline float fabs(const float& x)
{
    return std::fabs(x);
}
inline double abs(const double& x)
{
    return std::fabs(x);
}
// −1 below zero, otherwise +1 (0, −0 and NaN give +1).
inline float signf(const float& x)
{
    return x < 0.0f ? -1.0f : 1.0f;
}
inline double sign(const double& x)
{
    return x < 0.0 ? -1.0 : 1.0;
}

// --- Rounding ---
// Nearest whole value; exact halves go toward +∞ (2.5 → 3, −2.5 → −2).
float roundf(const float& x);
// Nearest whole value for non-negative x with exact halves going down (2.5 → 2); negative
// non-integers always go down (−2.3 → −3). Saved and replayed values depend on this rule.
double round(const double& x);

// --- Clamps (reversed bounds give hi; a NaN value gives lo, then bounded by hi) ---
inline float clampf(const float& x, const float& lo, const float& hi)
{
    const float m = x > lo ? x : lo;
    return m < hi ? m : hi;
}
inline double clamp(const double& x, const double& lo, const double& hi)
{
    const double m = x > lo ? x : lo;
    return m < hi ? m : hi;
}
inline int clampi(const int& x, const int& lo, const int& hi)
{
    const int m = x >= lo ? x : lo;
    return m > hi ? hi : m;
}
inline float fmax(const float& a, const float& b)
{
    return b > a ? b : a;
}

// --- Interpolation (t is not clamped: values outside 0 … 1 extrapolate) ---
inline float lerp(const float& a, const float& b, const float& t)
{
    return (b - a) * t + a;
}
CVec2 lerp(const CVec2& a, const CVec2& b, float t);
CVec3 lerp(const CVec3& a, const CVec3& b, float t);
CVec4 lerp(const CVec4& a, const CVec4& b, float t);

// A record interpolated member by member (such as a card's pose in the hand) names its members
// by specialising this with `static constexpr auto members = std::tuple{&T::first, ...};`.
template <typename T> struct LerpMembers;

template <typename T>
requires requires
{
    LerpMembers<T>::members;
}
T lerp(const T& a, const T& b, float t)
{
    T result = a;
    std::apply([&](auto... member) { ((result.*member = lerp(a.*member, b.*member, t)), ...); },
               LerpMembers<T>::members);
    return result;
}

// Quadratic Bézier point by repeated interpolation.
CVec2 bezier(const CVec2& p0, const CVec2& p1, const CVec2& p2, float t);

// --- Angles (π = 3.1415927) ---
inline float DegToRad(const float& degrees)
{
    return degrees * kPi / 180.0f;
}
inline float RadToDeg(const float& radians)
{
    return radians * 180.0f / kPi;
}

// --- Powers of two and logarithms ---
inline double log2(const double& x)
{
    return std::log(x) / 0.6931471805599453;
}
// Floor of the base-2 logarithm; −1 for n ≤ 0.
int log2i(int n);
// The smallest power of two not below n; 0 gives 1 and anything above 2^31 gives 0.
unsigned int FindNearestPowerOf2(unsigned int n);

// --- Conversions of outside values ---
// A float truncated toward zero as an int; NaN gives 0 and values outside the int range are
// clamped (a plain cast of those is undefined, and floats read from files can be anything).
int TruncateToInt(float value);
// A float truncated toward zero, keeping the low eight bits, as a C conversion through a wide
// integer does: values outside a byte wrap instead of overflowing; NaN and wild values give 0.
unsigned char TruncateToByte(float value);

// --- Approximations and random values ---
// 1 / √x to within about 0.2 %, without a division or a square root.
float invsqrt(float x);
// A random float in [0, 1] from the process-wide source; exactly 1 for its 64 largest draws.
float frand();
} // namespace MATHS
