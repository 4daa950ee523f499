#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "tests/Match/MatchHarness.h"

namespace
{
constexpr size_t kSellingLock = 2;

std::string ScriptFile(const std::string& name)
{
    return std::string(KESH5_SOURCE_DIR) + "/tests/Match/scripts/" + name;
}

class PowersMatch : public ::testing::Test
{
protected:
    PowersMatch()
    {
        std::string error;
        EXPECT_TRUE(LoadMatchScript(ScriptFile("powers.json"), script, error)) << error;
    }
    ~PowersMatch() override
    {
        CGlobalVariables::DestroyInstance();
        CLogging::DestroySingleton();
    }

    static void StepTo(CMatchHarness& harness, int32_t step)
    {
        while (harness.GetStep() < step)
            ASSERT_TRUE(harness.Step());
    }
    static std::vector<SOpponentPlayedAPower> Reported(const CMatchHarness& harness)
    {
        std::vector<SOpponentPlayedAPower> reported;
        for (const SSentNetworkEvent& sent : harness.GetSentEvents())
        {
            if (sent.type != eNET_OpponentPlayedAPower)
                continue;
            CNetworkEventReader reader(sent.bytes.data(), sent.bytes.size());
            reported.emplace_back();
            reported.back().Deserialise(reader);
        }
        return reported;
    }

    SMatchScript script;
};
} // namespace

TEST_F(PowersMatch, BothSidesPowersGiveTheGoldenDigests)
{
    std::vector<std::string> first;
    {
        CMatchHarness harness(script);
        first = harness.Run();
    }
    std::vector<std::string> second;
    {
        CMatchHarness harness(script);
        second = harness.Run();
    }
    EXPECT_EQ(first, second);
    std::vector<std::string> golden;
    std::ifstream file(ScriptFile("powers.digest"));
    std::string line;
    while (std::getline(file, line))
    {
        if (!line.empty() && line[0] != '#')
            golden.push_back(line);
    }
    EXPECT_EQ(first, golden) << "content or simulation changed the match";
}

// The local side reports each power it fires with the seed it fired with; the opponent's copy
// fires what arrives and reports nothing.
TEST_F(PowersMatch, TheLocalSideReportsItsPowersWithTheirSeeds)
{
    CMatchHarness harness(script);
    StepTo(harness, 800);
    const std::vector<SOpponentPlayedAPower> reported = Reported(harness);
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported[0].powerType, 10u);
    EXPECT_EQ(reported[0].seed, 48271u) << "a seed of 0 is drawn from the fresh power tower";
    EXPECT_EQ(reported[0].targetSide, 0);
    EXPECT_EQ(reported[1].powerType, 64u);
    EXPECT_EQ(reported[1].targetSide, 0);
    EXPECT_EQ(reported[2].powerType, 56u);
    EXPECT_EQ(reported[2].seed, 5u);
    EXPECT_EQ(reported[2].targetSide, 1) << "a sabotage acts on the opponent";
}

TEST_F(PowersMatch, EachPowerActsOnTheSideItTargets)
{
    CMatchHarness harness(script);
    StepTo(harness, 600);
    const double income = harness.GetSide(0).GetGameProfile()->GetBaseIncome();
    StepTo(harness, 601);
    // The economy boost raises its own side's income.
    EXPECT_GT(harness.GetSide(0).GetGameProfile()->GetBaseIncome(), income);

    // The local side's sell freeze locks the opponent's selling, for ten seconds.
    StepTo(harness, 661);
    EXPECT_EQ(harness.GetSide(1).GetGameProfile()->m_UIFeatureLocks[kSellingLock], 1);
    EXPECT_EQ(harness.GetSide(0).GetGameProfile()->m_UIFeatureLocks[kSellingLock], 0);
    StepTo(harness, 661 + 11 * 60);
    EXPECT_EQ(harness.GetSide(1).GetGameProfile()->m_UIFeatureLocks[kSellingLock], 0);
}
