#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Math/Types/Vec2i.h"
#include "Framework/NewFramework/Math/Types/Vec3.h"
#include "Framework/NewFramework/Math/Types/Vec4.h"
#include "tests/Support/CaptureLog.h"

static_assert(std::is_trivially_copyable_v<CVec2> && std::is_trivially_copyable_v<CVec2i> &&
              std::is_trivially_copyable_v<CVec3> && std::is_trivially_copyable_v<CVec4>);

TEST(VectorsTest, Vec2ParsesTwoCommaSeparatedNumbers)
{
    const struct
    {
        const char* text;
        CVec2 expected;
    } cases[] = {
        {"1.5, 2", CVec2(1.5f, 2.0f)}, {"abc,def", CVec2(0, 0)}, {"1,,2", CVec2(1, 2)},
        {"  -3e2,4x", CVec2(-300, 4)}, {",7,8,", CVec2(7, 8)},   {"0.1,0.2", CVec2(0.1f, 0.2f)},
    };
    for (const auto& c : cases)
    {
        CCaptureLog log;
        EXPECT_EQ(CVec2(std::string(c.text)), c.expected) << c.text;
        CVec2 assigned(9, 9);
        assigned = std::string(c.text);
        EXPECT_EQ(assigned, c.expected) << c.text;
        EXPECT_TRUE(log.lines.empty()) << c.text;
    }
}

TEST(VectorsTest, Vec2WithWrongComponentCountLogsAndKeepsOrZeroes)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"1,2,3", "Incorrect number of components (3) in string '1,2,3'."},
        {"5", "Incorrect number of components (1) in string '5'."},
        {"", "Incorrect number of components (0) in string ''."},
    };
    for (const auto& c : cases)
    {
        CCaptureLog log;
        EXPECT_EQ(CVec2(std::string(c.text)), CVec2(0, 0));
        EXPECT_TRUE(log.HasLineEndingWith(c.message)) << c.text;

        CVec2 kept(4, 5);
        kept.Set(c.text);
        EXPECT_EQ(kept, CVec2(4, 5));
        kept = std::string(c.text);
        EXPECT_EQ(kept, CVec2(4, 5));
        EXPECT_EQ(log.lines.size(), 3u);
    }
}

TEST(VectorsTest, Vec3ParsesThreeNumbers)
{
    CCaptureLog log;
    EXPECT_EQ(CVec3(std::string("1, 2.5,-3")), CVec3(1, 2.5f, -3));
    EXPECT_TRUE(log.lines.empty());

    EXPECT_EQ(CVec3(std::string("1,2")), CVec3(0, 0, 0));
    EXPECT_TRUE(log.HasLineEndingWith("Incorrect number of components (2) in string '1,2'."));
    CVec3 kept(1, 2, 3);
    kept.Set("1,2,3,4");
    EXPECT_EQ(kept, CVec3(1, 2, 3));
    kept = std::string("7,8,9");
    EXPECT_EQ(kept, CVec3(7, 8, 9));
}

TEST(VectorsTest, ToStringUsesSixDecimals)
{
    EXPECT_EQ(CVec2(1.5f, -2.0f).ToString(), "1.500000,-2.000000");
    EXPECT_EQ(CVec3(0, 1, 2.25f).ToString(), "0.000000,1.000000,2.250000");
    // The printed text reads back as the same vector.
    const CVec2 v(3.25f, -0.5f);
    EXPECT_EQ(CVec2(v.ToString()), v);
}

TEST(VectorsTest, Vec2iTruncatesTowardZero)
{
    EXPECT_EQ(CVec2i(CVec2(-1.7f, 2.9f)), CVec2i(-1, 2));
    const CVec2 v(0.99f, -0.99f);
    EXPECT_EQ(CVec2i(&v), CVec2i(0, 0));
    EXPECT_EQ(CVec2(CVec2i(3, -4)), CVec2(3, -4));
    // Values no int can hold saturate instead of being undefined; NaN gives 0.
    EXPECT_EQ(CVec2i(CVec2(3e9f, -3e9f)), CVec2i(2147483647, -2147483647 - 1));
    EXPECT_EQ(CVec2i(CVec2(std::nanf(""), 1.0f)), CVec2i(0, 1));
}

TEST(VectorsTest, ArithmeticIsPlainAndZeroVectorsStayUnnormalised)
{
    const CVec2 a(3, 4);
    EXPECT_EQ(a.Length(), 5.0f);
    EXPECT_EQ(a.Dot(CVec2(2, -1)), 2.0f);
    EXPECT_EQ(a + CVec2(1, 1), CVec2(4, 5));
    EXPECT_EQ(a - CVec2(1, 1), CVec2(2, 3));
    EXPECT_EQ(a * 2.0f, CVec2(6, 8));
    EXPECT_EQ(2.0f * a, CVec2(6, 8));
    EXPECT_EQ(a * CVec2(2, 3), CVec2(6, 12));
    EXPECT_EQ(a.Normalised(), CVec2(0.6f, 0.8f));
    EXPECT_EQ(CVec2(0, 0).Normalised(), CVec2(0, 0));
    EXPECT_EQ(CVec3(1, 0, 0).Cross(CVec3(0, 1, 0)), CVec3(0, 0, 1));
    EXPECT_EQ(CVec3(0, 0, 0).Normalised(), CVec3(0, 0, 0));
}

TEST(VectorsTest, Vec4MatrixTransformIgnoresW)
{
    // Columns: scale x by 2, y by 3, z by 4, translate by (10, 20, 30), w row (0, 0, 0, 1).
    const float m[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 10, 20, 30, 1};
    CVec4 v(1, 2, 3, 99);
    v.MatrixTransform(m);
    EXPECT_EQ(v, CVec4(12, 26, 42, 1));

    // Unaligned input works as well.
    alignas(16) float buffer[17] = {};
    for (int i = 0; i < 16; ++i)
        buffer[i + 1] = static_cast<float>(i + 1);
    CVec4 u(1, 1, 1, 0);
    u.MatrixTransform(buffer + 1);
    EXPECT_EQ(u, CVec4(1 + 5 + 9 + 13, 2 + 6 + 10 + 14, 3 + 7 + 11 + 15, 4 + 8 + 12 + 16));
}
