// Power-experience rewards and their random part.
#include "Game/Objects/Powers/PowerXPGain.h"

#include <gtest/gtest.h>

#include <set>

#include "Framework/NewFramework/Debug/Logging.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class PowerXPGainTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        SPowerXPGain::ResetSeedSource();
        CLogging::DestroySingleton();
    }
};
} // namespace

TEST_F(PowerXPGainTest, DrawsStayWithinTheBasePlusTheAdditionRangeAndReachBothEnds)
{
    const SPowerXPGain gain(25, 1, 10);
    std::set<int64_t> seen;
    for (int draw = 0; draw < 2000; ++draw)
    {
        const int64_t value = gain.Generate();
        ASSERT_GE(value, 26);
        ASSERT_LE(value, 35);
        seen.insert(value);
    }
    // Ten values, two thousand draws: every one of them turns up.
    EXPECT_EQ(seen.size(), 10u);
}

TEST_F(PowerXPGainTest, FixedGainsAlwaysGiveTheirValue)
{
    const struct
    {
        SPowerXPGain gain;
        int64_t expected;
    } cases[] = {{{5, 0, 0}, 5}, {{0, 0, 0}, 0}, {{-3, 2, 2}, -1}, {{}, 0}};
    for (const auto& c : cases)
    {
        for (int draw = 0; draw < 20; ++draw)
            EXPECT_EQ(c.gain.Generate(), c.expected);
    }
}

TEST_F(PowerXPGainTest, EveryDrawSeedsAFreshGenerator)
{
    int seeds = 0;
    SPowerXPGain::SetSeedSource(
        [&]
        {
            ++seeds;
            return 42u;
        });
    const SPowerXPGain gain(0, 0, 1000000);
    const int64_t first = gain.Generate();
    // The same seed gives the same draw: no generator state is carried from one call to the next.
    EXPECT_EQ(gain.Generate(), first);
    EXPECT_EQ(seeds, 2);
}

TEST_F(PowerXPGainTest, ALeastAdditionAboveTheGreatestIsRefusedWithTheBase)
{
    CCaptureLog log;
    int seeds = 0;
    SPowerXPGain::SetSeedSource(
        [&]
        {
            ++seeds;
            return 1u;
        });
    EXPECT_EQ(SPowerXPGain(40, 10, 1).Generate(), 40);
    EXPECT_TRUE(log.HasLineContaining("least addition 10 above its greatest 1"));
    EXPECT_EQ(seeds, 0);
}
