#include <gtest/gtest.h>

#include <boost/random/mersenne_twister.hpp>

#include "Framework/NewFramework/Math/Random/RandomNumberGenerator.h"

TEST(RandomNumberGeneratorTest, MatchesBoostMt11213bForTheSameSeed)
{
    for (unsigned int seed : {42u, 0u, 1u, 5489u, 4294967295u})
    {
        boost::random::mt11213b oracle(seed);
        CRandomNumberGenerator generator(seed);
        // Past one whole state refill (351 words) and then some.
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(generator.GetRandomUint(), oracle()) << "seed " << seed << " draw " << i;
    }
}

TEST(RandomNumberGeneratorTest, SameSeedSameSequenceAndDrawsAreCounted)
{
    CRandomNumberGenerator a(42);
    CRandomNumberGenerator b(42);
    CRandomNumberGenerator other(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i)
    {
        const uint32_t value = a.GetRandomUint();
        EXPECT_EQ(value, b.GetRandomUint());
        differs = differs || value != other.GetRandomUint();
    }
    EXPECT_TRUE(differs);
    a.GetRandomFloat();
    EXPECT_EQ(a.GetDrawCount(), 101u);
    EXPECT_EQ(a.GetSeed(), 42u);
}

TEST(RandomNumberGeneratorTest, FloatIsTheNextOutputScaledAndNeverAboveOne)
{
    CRandomNumberGenerator generator(7);
    boost::random::mt11213b oracle(7);
    for (int i = 0; i < 20000; ++i)
    {
        const float value = generator.GetRandomFloat();
        ASSERT_EQ(value, static_cast<float>(oracle()) / 4294967296.0f);
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
    }
}
