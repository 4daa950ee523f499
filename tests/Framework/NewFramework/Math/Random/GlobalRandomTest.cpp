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

TEST_F(GlobalRandomTest, ProgramsStartedInTheSameSecondDrawApart)
{
    constexpr uint64_t kSecond = 1798848000; // both programs start in this second
    struct SStart
    {
        uint64_t fineClock;
        uint64_t processID;
    };
    // One machine: neighbouring process ids, near clock readings.
    const SStart starts[] = {{5000000000, 4100}, {5000000000, 4101}, {5000000300, 4100}, {5012000000, 4102}};
    std::vector<uint32_t> seeds;
    std::vector<std::array<int32_t, 8>> draws;
    for (const SStart& start : starts)
    {
        seeds.push_back(CGlobalRandom::StartSeed(kSecond, start.fineClock, start.processID));
        CGlobalRandom::Seed(seeds.back());
        std::array<int32_t, 8> drawn{};
        for (int32_t& draw : drawn)
            draw = CGlobalRandom::Rand();
        draws.push_back(drawn);
    }
    for (size_t i = 0; i < seeds.size(); ++i)
        for (size_t j = i + 1; j < seeds.size(); ++j)
        {
            EXPECT_NE(seeds[i], seeds[j]) << "starts " << i << " and " << j;
            EXPECT_NE(draws[i], draws[j]) << "starts " << i << " and " << j;
        }
    // A choice made one time in four (a quick match that opens rather than searches) falls so
    // for about a quarter of the programs started in one second, not for all or none of them.
    int opening = 0;
    constexpr int kPrograms = 2000;
    for (int program = 0; program < kPrograms; ++program)
    {
        CGlobalRandom::Seed(CGlobalRandom::StartSeed(kSecond, 5000000000, 4100 + static_cast<uint64_t>(program)));
        opening += CGlobalRandom::Rand() % 4 == 0 ? 1 : 0;
    }
    EXPECT_GT(opening, kPrograms / 5);
    EXPECT_LT(opening, kPrograms * 3 / 10);
}
