#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <numeric>
#include <vector>

#include "Framework/NewFramework/Math/Random/Perlin.h"
#include "Framework/NewFramework/Math/Random/RandomNumberGenerator.h"

namespace
{
std::vector<int> FirstHalf(const CPerlin& perlin)
{
    std::vector<int> table;
    for (int i = 0; i < 256; ++i)
        table.push_back(perlin.GetPermutation(i));
    return table;
}

bool IsPermutationOf256(std::vector<int> table)
{
    std::sort(table.begin(), table.end());
    std::vector<int> expected(256);
    std::iota(expected.begin(), expected.end(), 0);
    return table == expected;
}
} // namespace

TEST(PerlinTest, ReferenceTableIsAPermutation)
{
    EXPECT_TRUE(IsPermutationOf256(std::vector<int>(CPerlin::defaultP.begin(), CPerlin::defaultP.end())));
    const int start[] = {151, 160, 137, 91, 90, 15, 131, 13};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(CPerlin::defaultP[i], start[i]);
    EXPECT_EQ(CPerlin::defaultP[255], 180);
}

TEST(PerlinTest, SeedZeroUsesTheReferencePermutationTwice)
{
    const CPerlin perlin(1, 0, 0.5);
    EXPECT_EQ(perlin.GetFrequency(0), 1);
    EXPECT_EQ(perlin.GetAmplitude(0), 1.0);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(perlin.GetPermutation(i), CPerlin::defaultP[i % 256]) << i;
}

TEST(PerlinTest, SingleOctaveSeedZeroIsTheReferenceImprovedNoise)
{
    // The value published with the reference implementation.
    const CPerlin perlin(1, 0, 0.5);
    EXPECT_NEAR(perlin.noise(3.14, 42, 7), 0.13691995878400012, 1e-15);
    EXPECT_EQ(perlin.noise(3.14, 42, 7), perlin.simpleNoise(3.14, 42, 7));
}

TEST(PerlinTest, SeededTableIsTheGeneratorsInsideOutShuffle)
{
    const unsigned int seed = 1234;
    const CPerlin perlin(4, seed, 0.5);

    CRandomNumberGenerator random(seed);
    std::vector<int> expected(256);
    expected[0] = CPerlin::defaultP[0];
    for (int i = 1; i < 256; ++i)
    {
        const uint32_t j = random.GetRandomUint() % static_cast<uint32_t>(i + 1);
        expected[i] = expected[j];
        expected[j] = CPerlin::defaultP[i];
    }
    EXPECT_EQ(FirstHalf(perlin), expected);
}

TEST(PerlinTest, AnySeedGivesAPermutationRepeatedOnce)
{
    for (unsigned int seed : {1u, 2u, 42u, 99999u, 4294967295u})
    {
        const CPerlin perlin(2, seed, 0.5);
        EXPECT_TRUE(IsPermutationOf256(FirstHalf(perlin))) << seed;
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(perlin.GetPermutation(256 + i), perlin.GetPermutation(i));
    }
    EXPECT_NE(FirstHalf(CPerlin(1, 1, 0.5)), FirstHalf(CPerlin(1, 2, 0.5)));
}

TEST(PerlinTest, OctavesDoubleInFrequencyAndAmplitudesAddUpToOne)
{
    const CPerlin perlin(4, 17, 0.5);
    const int frequencies[] = {1, 2, 4, 8};
    const double amplitudes[] = {8.0 / 15, 4.0 / 15, 2.0 / 15, 1.0 / 15};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(perlin.GetFrequency(i), frequencies[i]);
        EXPECT_DOUBLE_EQ(perlin.GetAmplitude(i), amplitudes[i]);
    }
}

TEST(PerlinTest, NoiseIsTheAmplitudeWeightedSumOfOctaves)
{
    const CPerlin perlin(3, 5, 0.6);
    const double x = 1.3, y = -2.7, z = 0.45;
    double expected = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        const double f = perlin.GetFrequency(i);
        expected += perlin.GetAmplitude(i) * perlin.simpleNoise(f * x, f * y, f * z);
    }
    EXPECT_EQ(perlin.noise(x, y, z), expected);
}

TEST(PerlinTest, LatticePointsAreZeroAndTwoDimensionsUseTheFixedDepth)
{
    for (unsigned int seed : {0u, 3u})
    {
        const CPerlin perlin(4, seed, 0.5);
        EXPECT_EQ(perlin.noise(0, 0, 0), 0.0);
        EXPECT_EQ(perlin.noise(5, -3, 12), 0.0);
        EXPECT_EQ(perlin.noise(1.25, 2.5), perlin.noise(1.25, 2.5, 48454.5));
        const int adjusted = perlin.adjustedNoise(1.25, 2.5);
        EXPECT_EQ(adjusted, static_cast<int>((perlin.noise(1.25, 2.5, 48454.5) * 0.5 + 0.5) * 255));
        EXPECT_GE(adjusted, 0);
        EXPECT_LE(adjusted, 255);
    }
}

TEST(PerlinTest, EqualArgumentsGiveIdenticalNoise)
{
    const CPerlin a(4, 77, 0.5);
    const CPerlin b(4, 77, 0.5);
    for (double x = -3.0; x < 3.0; x += 0.37)
        EXPECT_EQ(a.noise(x, x * 0.5, 1.0 - x), b.noise(x, x * 0.5, 1.0 - x));
}

TEST(PerlinTest, NoOctavesGiveZeroAndNegativeOctavesFailToAllocate)
{
    const CPerlin none(0, 3, 0.5);
    EXPECT_EQ(none.noise(0.3, 0.4, 0.5), 0.0);
    EXPECT_THROW(std::make_unique<CPerlin>(-1, 3, 0.5), std::bad_alloc);
}

TEST(PerlinTest, FarAwayCoordinatesStayDefined)
{
    const CPerlin perlin(1, 0, 0.5);
    EXPECT_TRUE(std::isfinite(perlin.noise(1e12 + 0.5, -1e12 + 0.25, 3e15)));
    EXPECT_EQ(perlin.noise(1e30, 0.5, 0.5), perlin.noise(0.0, 0.5, 0.5));
}

TEST(PerlinTest, HelpersFollowTheReferenceFormulas)
{
    EXPECT_EQ(CPerlin::fade(0.0), 0.0);
    EXPECT_EQ(CPerlin::fade(1.0), 1.0);
    EXPECT_EQ(CPerlin::fade(0.5), 0.5);
    EXPECT_EQ(CPerlin::lerp(0.25, 2.0, 6.0), 3.0);
    // With (x, y, z) = (1, 2, 3): h 0 is x + y; 1 is −x + y; 8 is y + z; 12 is y + x; 13 is
    // −y + z; 14 is y − x; only the low four bits count (18 is 2: x − y).
    const struct
    {
        int hash;
        double expected;
    } cases[] = {{0, 3.0}, {1, 1.0}, {8, 5.0}, {12, 3.0}, {13, 1.0}, {14, 1.0}, {18, -1.0}};
    for (const auto& c : cases)
        EXPECT_EQ(CPerlin::grad(c.hash, 1, 2, 3), c.expected) << c.hash;
}
