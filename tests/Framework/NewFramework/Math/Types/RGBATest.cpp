#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Framework/NewFramework/Math/Types/Vec4.h"
#include "tests/Support/CaptureLog.h"

namespace
{
struct SBytes
{
    int r, g, b, a;
};

void ExpectBytes(const CRGBA& colour, SBytes expected, const std::string& what)
{
    EXPECT_EQ(colour.R(), expected.r) << what;
    EXPECT_EQ(colour.G(), expected.g) << what;
    EXPECT_EQ(colour.B(), expected.b) << what;
    EXPECT_EQ(colour.A(), expected.a) << what;
}
} // namespace

TEST(RGBATest, BytesPackRedIntoTheLowByte)
{
    const CRGBA colour(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(colour.rgba, 0x44332211u);
    unsigned char memory[4];
    std::memcpy(memory, &colour, 4);
    EXPECT_EQ(memory[0], 0x11);
    EXPECT_EQ(memory[3], 0x44);
    EXPECT_EQ(CRGBA().rgba, 0u);
    ExpectBytes(CRGBA(0xFF0000FFu), {0xFF, 0, 0, 0xFF}, "word");
}

TEST(RGBATest, FloatsAreScaledAndTruncated)
{
    ExpectBytes(CRGBA(CVec4(0.5f, 1.0f, 0.0f, 1.0f)), {127, 255, 0, 255}, "half");
    // Out-of-range channels keep the low 8 bits of the truncated value (2 × 255 = 510 → 254).
    ExpectBytes(CRGBA(CVec4(2.0f, -1.0f / 255.0f, 0.999f, 0.0f)), {254, 255, 254, 0}, "wrapping");
    // Values far outside any integer, and NaN, are defined (0) instead of undefined.
    ExpectBytes(CRGBA(CVec4(1e30f, std::nanf(""), -1e30f, 1.0f)), {0, 0, 0, 255}, "wild");
}

TEST(RGBATest, TextGivesThreeOrFourBytes)
{
    const struct
    {
        const char* text;
        SBytes expected;
    } cases[] = {
        {"255,128,0", {255, 128, 0, 255}}, {"300,0,0", {44, 0, 0, 255}},       {"-1,0,0", {255, 0, 0, 255}},
        {"1,2,3,4", {1, 2, 3, 4}},         {" 10, 20 ,30", {10, 20, 30, 255}}, {"1,,2,3", {1, 2, 3, 255}},
        {"x,y,z", {0, 0, 0, 255}},
    };
    for (const auto& c : cases)
    {
        CCaptureLog log;
        ExpectBytes(CRGBA(std::string(c.text)), c.expected, c.text);
        CRGBA assigned(1, 1, 1, 1);
        assigned = std::string(c.text);
        ExpectBytes(assigned, c.expected, c.text);
        EXPECT_TRUE(log.lines.empty()) << c.text;
    }
}

TEST(RGBATest, WrongComponentCountLogsAndGivesOpaqueWhite)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"1,2", "Incorrect number of components (2) in string '1,2', expect 3 or 4."},
        {"1,2,3,4,5", "Incorrect number of components (5) in string '1,2,3,4,5', expect 3 or 4."},
        {"", "Incorrect number of components (0) in string '', expect 3 or 4."},
    };
    for (const auto& c : cases)
    {
        CCaptureLog log;
        EXPECT_EQ(CRGBA(std::string(c.text)).rgba, 0xFFFFFFFFu) << c.text;
        CRGBA assigned(1, 2, 3, 4);
        assigned = std::string(c.text);
        EXPECT_EQ(assigned.rgba, 0xFFFFFFFFu) << c.text;
        EXPECT_TRUE(log.HasLineEndingWith(c.message)) << c.text;
    }
}
