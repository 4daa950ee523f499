#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Framework/NewFramework/Math/Types/AngleLimit.h"
#include "Framework/NewFramework/Math/Types/Angles.h"

TEST(AngleLimitTest, AnswersAsTheAngleItselfEvenAtTheLimit)
{
    // The shortcut must never disagree with comparing the angle, least of all near the limit.
    std::mt19937 generator(20261214);
    std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f);
    std::uniform_real_distribution<float> limit(-10.0f, 200.0f);
    int disagreements = 0;
    for (int i = 0; i < 200000; ++i)
    {
        const CVec2 a(coordinate(generator), coordinate(generator));
        CVec2 b(coordinate(generator), coordinate(generator));
        float chosen = limit(generator);
        if (i % 2 == 0)
        {
            // Half the cases put the limit on the angle itself, give or take a few ulps.
            chosen = std::nextafter(GetAngleBetweenVectors(a, b), (i % 4 == 0) ? 0.0f : 180.0f);
        }
        if (CAngleLimit(chosen).Admits(a, b) != (GetAngleBetweenVectors(a, b) <= chosen))
            ++disagreements;
    }
    EXPECT_EQ(disagreements, 0);

    const struct
    {
        CVec2 a;
        CVec2 b;
        float limit;
        bool within;
    } cases[] = {
        {{1.0f, 0.0f}, {1.0f, 0.0f}, 0.0f, true},     {{1.0f, 0.0f}, {0.0f, 1.0f}, 90.0f, true},
        {{1.0f, 0.0f}, {0.0f, 1.0f}, 89.99f, false},  {{1.0f, 0.0f}, {-1.0f, 0.0f}, 180.0f, true},
        {{0.0f, 0.0f}, {1.0f, 0.0f}, 90.0f, true},    {{0.0f, 0.0f}, {1.0f, 0.0f}, 89.0f, false},
        {{1.0f, 0.0f}, {1.0f, 0.0f}, -1.0f, false},   {{1.0f, 0.0f}, {-1.0f, 0.0f}, 180.0f, true},
        {{1.0f, 0.0f}, {-1.0f, 1e-7f}, 180.0f, true}, {{0.0f, 0.0f}, {0.0f, 0.0f}, 180.0f, true},
        {{NAN, 0.0f}, {1.0f, 0.0f}, 180.0f, true},    {{NAN, 0.0f}, {1.0f, 0.0f}, 90.0f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAngleLimit(c.limit).Admits(c.a, c.b), c.within) << c.limit;
}

TEST(AngleLimitTest, AdmitsAnyDirectionJustWhenNoPairLiesBeyondTheLimit)
{
    // Opposite directions lie furthest apart: a limit that takes them takes every pair, and one
    // that refuses them cannot claim to take any.
    const float belowHalfTurn = std::nextafter(GetAngleBetweenVectors(CVec2(1.0f, 0.0f), CVec2(-1.0f, 0.0f)), 0.0f);
    const struct
    {
        float limit;
        bool any;
    } cases[] = {
        {-1.0f, false}, {0.0f, false},  {90.0f, false}, {179.0f, false},  {belowHalfTurn, false},
        {180.0f, true}, {181.0f, true}, {360.0f, true}, {INFINITY, true}, {NAN, false},
    };
    std::mt19937 generator(20270102);
    std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f);
    for (const auto& c : cases)
    {
        const CAngleLimit cone(c.limit);
        EXPECT_EQ(cone.AdmitsAnyDirection(), c.any) << c.limit;
        EXPECT_EQ(cone.Admits(CVec2(1.0f, 0.0f), CVec2(-1.0f, 0.0f)), c.any) << c.limit;
        if (!cone.AdmitsAnyDirection())
            continue;
        EXPECT_TRUE(cone.Admits(CVec2(NAN, 0.0f), CVec2(1.0f, 0.0f))) << c.limit;
        EXPECT_TRUE(cone.Admits(CVec2(0.0f, 0.0f), CVec2(0.0f, 0.0f))) << c.limit;
        for (int i = 0; i < 1000; ++i)
        {
            const CVec2 a(coordinate(generator), coordinate(generator));
            const CVec2 b(coordinate(generator), coordinate(generator));
            EXPECT_LE(GetAngleBetweenVectors(a, b), c.limit);
        }
    }
}
