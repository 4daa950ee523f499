// test-labels: threads
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <thread>
#include <vector>

#include "Framework/NewFramework/Math/Random/GlobalRandom.h"

namespace
{
class GlobalRandomTest : public ::testing::Test
{
protected:
    void TearDown() override { CGlobalRandom::Reset(); }
};
} // namespace

TEST_F(GlobalRandomTest, SeededAlikeMatchesTheCLibraryGenerator)
{
    // The C library's generator is the oracle: same seed, same numbers, same range.
    for (unsigned int seed : {1u, 0u, 42u, 1700000000u, 4294967295u})
    {
        CGlobalRandom::Seed(seed);
        std::srand(seed);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(CGlobalRandom::Rand(), std::rand()) << "seed " << seed << " draw " << i;
    }
}

TEST_F(GlobalRandomTest, ResetRestartsTheUnseededSequence)
{
    CGlobalRandom::Seed(7);
    CGlobalRandom::Rand();
    CGlobalRandom::Reset();
    const int32_t first = CGlobalRandom::Rand();
    CGlobalRandom::Seed(1);
    EXPECT_EQ(CGlobalRandom::Rand(), first);
}

TEST_F(GlobalRandomTest, DrawsStayInRangeFromSeveralThreads)
{
    std::vector<std::thread> threads;
    std::array<bool, 4> inRange = {true, true, true, true};
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [t, &inRange]
            {
                for (int i = 0; i < 2000; ++i)
                {
                    const int32_t value = CGlobalRandom::Rand();
                    if (value < 0 || value > CGlobalRandom::kRandMax)
                        inRange[t] = false;
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (bool ok : inRange)
        EXPECT_TRUE(ok);
}
