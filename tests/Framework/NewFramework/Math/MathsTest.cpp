#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Math/Types/Vec3.h"
#include "Framework/NewFramework/Math/Types/Vec4.h"

namespace
{
struct SRoundCase
{
    double in;
    double expected;
};

// The same shape as the card hand's pose: position, scale, angle.
struct SCardPose
{
    CVec2 position;
    CVec2 scale;
    float angle = 0.0f;
};
} // namespace

template <> struct MATHS::LerpMembers<SCardPose>
{
    static constexpr auto members = std::tuple{&SCardPose::position, &SCardPose::scale, &SCardPose::angle};
};

TEST(MathsTest, RoundfSendsHalvesTowardPositiveInfinity)
{
    const SRoundCase cases[] = {
        {0.5, 1.0},   {1.5, 2.0},   {2.5, 3.0},   {2.4, 2.0},     {-0.5, -0.0},
        {-1.5, -1.0}, {-2.5, -2.0}, {-2.6, -3.0}, {2.49999, 2.0}, {7.0, 7.0},
    };
    for (const SRoundCase& c : cases)
    {
        const float result = MATHS::roundf(static_cast<float>(c.in));
        EXPECT_EQ(result, static_cast<float>(c.expected)) << c.in;
        EXPECT_EQ(std::signbit(result), std::signbit(c.expected)) << c.in;
    }
}

TEST(MathsTest, RoundSendsHalvesDownAndNegativeFractionsDown)
{
    // Negative inputs used to go through an unsigned conversion; the sanitizers watch these.
    const SRoundCase cases[] = {
        {0.5, 0.0},
        {1.5, 1.0},
        {2.5, 2.0},
        {2.6, 3.0},
        {2.5000001, 3.0},
        {-0.5, -1.0},
        {-2.3, -3.0},
        {-2.0, -2.0},
        {7.0, 7.0},
        {0.0, 0.0},
        {4294967295.4, 4294967295.0},
        {4294967296.3, 4294967297.0},
        {-1e12 - 0.5, -1e12 - 1.0},
        {1e300, 1e300},
        {-1e300, -1e300},
    };
    for (const SRoundCase& c : cases)
        EXPECT_EQ(MATHS::round(c.in), c.expected) << c.in;
    EXPECT_TRUE(std::isnan(MATHS::round(std::nan(""))));
    EXPECT_EQ(MATHS::round(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
}

TEST(MathsTest, ClampsLetTheUpperBoundWin)
{
    EXPECT_EQ(MATHS::clampf(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(MATHS::clampf(-1.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(MATHS::clampf(0.5f, 1.0f, 0.0f), 0.0f);
    EXPECT_EQ(MATHS::clampf(std::nanf(""), 0.25f, 1.0f), 0.25f);
    EXPECT_EQ(MATHS::clamp(0.5, 1.0, 0.0), 0.0);
    EXPECT_EQ(MATHS::clampi(3, 5, 4), 4);
    EXPECT_EQ(MATHS::clampi(-3, 0, 10), 0);
    EXPECT_EQ(MATHS::clampi(7, 0, 10), 7);
    EXPECT_EQ(MATHS::fmax(1.0f, 2.0f), 2.0f);
    // b only when it is greater: a NaN on the right loses, on the left it stays.
    EXPECT_EQ(MATHS::fmax(2.0f, std::nanf("")), 2.0f);
    EXPECT_TRUE(std::isnan(MATHS::fmax(std::nanf(""), 2.0f)));
}

TEST(MathsTest, SignTreatsZeroAndNegativeZeroAsPositive)
{
    EXPECT_EQ(MATHS::signf(0.0f), 1.0f);
    EXPECT_EQ(MATHS::signf(-0.0f), 1.0f);
    EXPECT_EQ(MATHS::signf(-3.0f), -1.0f);
    EXPECT_EQ(MATHS::sign(std::nan("")), 1.0);
    EXPECT_FALSE(std::signbit(MATHS::fabs(-0.0f)));
    EXPECT_EQ(MATHS::abs(-2.5), 2.5);
}

TEST(MathsTest, FindNearestPowerOf2RoundsUpAndWrapsToZeroAbove2To31)
{
    const struct
    {
        unsigned int in;
        unsigned int expected;
    } cases[] = {
        {0, 1},           {1, 1},           {2, 2}, {3, 4}, {1024, 1024}, {1025, 2048}, {2147483648u, 2147483648u},
        {2147483649u, 0}, {4294967295u, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MATHS::FindNearestPowerOf2(c.in), c.expected) << c.in;
}

TEST(MathsTest, Log2iIsTheFloorOfTheLogarithm)
{
    const struct
    {
        int in;
        int expected;
    } cases[] = {
        {0, -1}, {-8, -1}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {8, 3}, {15, 3}, {1023, 9}, {1024, 10}, {2147483647, 30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MATHS::log2i(c.in), c.expected) << c.in;
    EXPECT_DOUBLE_EQ(MATHS::log2(8.0), 3.0);
}

TEST(MathsTest, InvsqrtIsCloseToTheTrueValue)
{
    EXPECT_NEAR(MATHS::invsqrt(4.0f), 0.5f, 0.5f * 0.002f);
    EXPECT_NEAR(MATHS::invsqrt(1.0f), 0.99830f, 0.00001f);
    for (float x : {0.01f, 0.5f, 2.0f, 3.0f, 100.0f, 12345.0f, 1e-20f, 1e20f})
        EXPECT_NEAR(MATHS::invsqrt(x) * std::sqrt(x), 1.0f, 0.002f) << x;
    EXPECT_EQ(MATHS::invsqrt(0.0f), 1.5f * std::bit_cast<float>(0x5F3759DFu));
    // Negative inputs give no useful value; the bit arithmetic (an arithmetic shift of a negative
    // word) must still be well defined: −4 overflows to +∞.
    EXPECT_EQ(MATHS::invsqrt(-4.0f), std::numeric_limits<float>::infinity());
}

TEST(MathsTest, AngleConversionsUseSinglePrecisionPi)
{
    EXPECT_EQ(MATHS::DegToRad(180.0f), 3.1415927f);
    EXPECT_EQ(MATHS::RadToDeg(3.1415927f), 180.0f);
    EXPECT_EQ(MATHS::DegToRad(90.0f), 90.0f * 3.1415927f / 180.0f);
}

TEST(MathsTest, LerpExtrapolatesAndWorksPerComponent)
{
    EXPECT_EQ(MATHS::lerp(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_EQ(MATHS::lerp(2.0f, 4.0f, -1.0f), 0.0f);
    EXPECT_EQ(MATHS::lerp(CVec2(0, 10), CVec2(10, 20), 0.5f), CVec2(5, 15));
    EXPECT_EQ(MATHS::lerp(CVec3(0, 0, 0), CVec3(2, 4, 8), 0.25f), CVec3(0.5f, 1, 2));
    EXPECT_EQ(MATHS::lerp(CVec4(0, 0, 0, 1), CVec4(4, 4, 4, 3), 0.5f), CVec4(2, 2, 2, 2));
    EXPECT_EQ(MATHS::bezier(CVec2(0, 0), CVec2(1, 1), CVec2(2, 0), 0.5f), CVec2(1, 0.5f));
    EXPECT_EQ(MATHS::bezier(CVec2(0, 0), CVec2(1, 1), CVec2(2, 0), 0.0f), CVec2(0, 0));
}

TEST(MathsTest, LerpInterpolatesARecordMemberByMember)
{
    SCardPose from;
    from.position = CVec2(0, 100);
    from.scale = CVec2(1, 1);
    from.angle = -10.0f;
    SCardPose to;
    to.position = CVec2(40, 0);
    to.scale = CVec2(2, 3);
    to.angle = 30.0f;

    const SCardPose mid = MATHS::lerp(from, to, 0.25f);
    EXPECT_EQ(mid.position, CVec2(10, 75));
    EXPECT_EQ(mid.scale, CVec2(1.25f, 1.5f));
    EXPECT_EQ(mid.angle, 0.0f);
}

TEST(MathsTest, FrandCoversZeroToOneFromTheSharedSource)
{
    CGlobalRandom::Seed(1234);
    for (int i = 0; i < 10000; ++i)
    {
        const float value = MATHS::frand();
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }

    // Seeded alike, the same draw comes back, scaled by 2^−31.
    CGlobalRandom::Seed(99);
    const int32_t draw = CGlobalRandom::Rand();
    CGlobalRandom::Seed(99);
    EXPECT_EQ(MATHS::frand(), static_cast<float>(draw) / 2147483648.0f);
    CGlobalRandom::Reset();
}
