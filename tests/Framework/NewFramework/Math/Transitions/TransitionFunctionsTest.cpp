#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Framework/NewFramework/Math/Transitions/TransitionFunctions.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// Every curve from 10 to 30 over 2 s, read at s = 0, 0.25, 0.5, 0.75, 0.95 and 1.
constexpr float kStart = 10.0f;
constexpr float kChange = 20.0f;
constexpr float kLength = 2.0f;
constexpr float kTimes[] = {0.0f, 0.5f, 1.0f, 1.5f, 1.9f, 2.0f};

struct SCurveCase
{
    const char* name;
    TRANSITION_TYPE type;
    TransitionFunction function;
    float values[6];
};

// Worked out by hand from each curve's formula.
const SCurveCase kCurves[] = {
    {"linear", TRANSITION_LINEAR, LinearEase, {10, 15, 20, 25, 29, 30}},
    {"quad_out", TRANSITION_QUAD_OUT, QuadraticEaseOut, {10, 18.75f, 25, 28.75f, 29.95f, 30}},
    {"quad_in", TRANSITION_QUAD_IN, QuadraticEaseIn, {10, 11.25f, 15, 21.25f, 28.05f, 30}},
    {"quad_in_out", TRANSITION_QUAD_IN_OUT, QuadraticEaseInOut, {10, 12.5f, 20, 27.5f, 29.9f, 30}},
    {"quad_out_in", TRANSITION_QUAD_OUT_IN, QuadraticEaseOutIn, {10, 17.5f, 20, 22.5f, 28.1f, 30}},
    {"back_in", TRANSITION_BACK_IN, BackEaseIn_Default, {10, 8.7172688f, 8.24605f, 13.651806f, 25.611824f, 30}},
    {"back_out", TRANSITION_BACK_OUT, BackEaseOut_Default, {10, 26.348194f, 31.75395f, 31.282731f, 30.078325f, 30}},
    {"back_in_out", TRANSITION_BACK_IN_OUT, BackEaseInOut_Default, {10, 8.0063632f, 20, 31.993637f, 30.223542f, 30}},
    {"back_out_in", TRANSITION_BACK_OUT_IN, BackEaseOutIn_Default, {10, 20.876975f, 20, 19.123025f, 25.91172f, 30}},
    {"bounce_in", TRANSITION_BOUNCE_IN, BounceEaseIn, {10, 10.546875f, 14.6875f, 20.546875f, 29.621875f, 30}},
    {"bounce_out", TRANSITION_BOUNCE_OUT, BounceEaseOut, {10, 19.453125f, 25.3125f, 29.453125f, 29.690625f, 30}},
    {"bounce_in_out", TRANSITION_BOUNCE_IN_OUT, BounceEaseInOut, {10, 12.34375f, 20, 27.65625f, 29.88125f, 30}},
    {"bounce_out_in", TRANSITION_BOUNCE_OUT_IN, BounceEaseOutIn, {10, 17.65625f, 20, 22.34375f, 29.24375f, 30}},
    {"elastic_in", TRANSITION_ELASTIC_IN, ElasticEaseIn, {10, 9.6386719f, 9.0625f, 12.900391f, 24.982628f, 30}},
    {"elastic_out", TRANSITION_ELASTIC_OUT, ElasticEaseOut, {10, 27.099609f, 30.9375f, 30.361328f, 30.004566f, 30}},
    {"elastic_in_out", TRANSITION_ELASTIC_IN_OUT, ElasticEaseInOut, {10, 9.53125f, 20, 30.46875f, 30.01655f, 30}},
    {"elastic_out_in", TRANSITION_ELASTIC_OUT_IN, ElasticEaseOutIn, {10, 20.46875f, 20, 19.53125f, 25.43105f, 30}},
    {"back_and_forth", TRANSITION_BACK_AND_FORTH, BackAndForth, {10, 25, 30, 25, 13.8f, 10}},
};
} // namespace

TEST(TransitionFunctionsTest, EveryCurveGivesItsValuesAlongTheSegment)
{
    ASSERT_EQ(std::size(kCurves), static_cast<size_t>(TRANSITION_TYPE_COUNT));
    for (const SCurveCase& curve : kCurves)
    {
        SCOPED_TRACE(curve.name);
        EXPECT_EQ(GetTransitionFunctionFromType(curve.type), curve.function);
        EXPECT_EQ(GetTransitionFunctionFromString(curve.name), curve.function);
        for (size_t i = 0; i < std::size(kTimes); ++i)
        {
            SCOPED_TRACE(kTimes[i]);
            EXPECT_NEAR(curve.function(kTimes[i], kStart, kChange, kLength), curve.values[i], 1e-4);
        }
    }
}

TEST(TransitionFunctionsTest, BranchPointsTakeTheLaterBranch)
{
    // At exactly half time the in-out curves are on their second half, which starts at b + c/2.
    EXPECT_FLOAT_EQ(QuadraticEaseInOut(1.0f, kStart, kChange, kLength), 20.0f);
    EXPECT_FLOAT_EQ(BackEaseOutIn_Default(1.0f, kStart, kChange, kLength), 20.0f);
    // The first bounce threshold lands on the top of the second arc: the full change.
    EXPECT_NEAR(BounceEaseOut(0.36363637f, 0.0f, 1.0f, 1.0f), 1.0f, 1e-6);
    EXPECT_NEAR(ElasticEaseOut(0.5f, 0.0f, 1.0f, 1.0f), 1.046875f, 1e-6);
}

TEST(TransitionFunctionsTest, ASegmentOfNoLengthGivesItsEndValue)
{
    for (const SCurveCase& curve : kCurves)
    {
        SCOPED_TRACE(curve.name);
        const float end = curve.type == TRANSITION_BACK_AND_FORTH ? kStart : kStart + kChange;
        for (float t : {0.0f, 0.5f, -0.5f})
        {
            for (float d : {0.0f, -1.0f})
            {
                const float value = curve.function(t, kStart, kChange, d);
                EXPECT_TRUE(std::isfinite(value));
                EXPECT_EQ(value, end);
            }
        }
    }
}

TEST(TransitionFunctionsTest, NamesAndNumbersMapBothWays)
{
    for (const SCurveCase& curve : kCurves)
    {
        EXPECT_EQ(GetTransitionEnumFromString(curve.name), curve.type);
        EXPECT_EQ(GetTransitionStringFromEnum(curve.type), curve.name);
    }
    EXPECT_EQ(GetTransitionEnumFromString("Linear"), TRANSITION_UNKNOWN);
    EXPECT_EQ(GetTransitionEnumFromString(""), TRANSITION_UNKNOWN);
    EXPECT_EQ(GetTransitionStringFromEnum(TRANSITION_TYPE_COUNT), "Unknown_Transition");
    EXPECT_EQ(GetTransitionStringFromEnum(TRANSITION_UNKNOWN), "Unknown_Transition");
}

TEST(TransitionFunctionsTest, UnknownCurvesLogAnErrorAndEaseLinearly)
{
    const TRANSITION_TYPE unknowns[] = {TRANSITION_UNKNOWN, TRANSITION_TYPE_COUNT, static_cast<TRANSITION_TYPE>(1000)};
    for (TRANSITION_TYPE type : unknowns)
    {
        CCaptureLog log;
        EXPECT_EQ(GetTransitionFunctionFromType(type), LinearEase);
        EXPECT_TRUE(log.HasLineEndingWith("ERROR: Unhandled case in GetTransitionFunctionFromType()."));
    }

    CCaptureLog log;
    EXPECT_EQ(GetTransitionFunctionFromString("wobble"), LinearEase);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.HasLineEndingWith("ERROR: Unhandled case in GetTransitionFunctionFromType()."));
}
