#include "tests/Match/MatchHarness.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"

namespace
{
std::string ScriptPath(const std::string& name)
{
    return std::string(KESH5_SOURCE_DIR) + "/tests/Match/scripts/" + name;
}

SMatchScript Script(const std::string& name)
{
    SMatchScript script;
    std::string error;
    EXPECT_TRUE(LoadMatchScript(ScriptPath(name), script, error)) << error;
    return script;
}

std::vector<std::string> GoldenLines(const std::string& name)
{
    std::vector<std::string> lines;
    std::ifstream file(ScriptPath(name));
    std::string line;
    while (std::getline(file, line))
    {
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    }
    return lines;
}

class MatchHarness : public ::testing::Test
{
protected:
    ~MatchHarness() override
    {
        CGlobalVariables::DestroyInstance();
        CLogging::DestroySingleton();
    }
};
} // namespace

TEST_F(MatchHarness, SidesAreBuiltAtTheDesignSize)
{
    CGlobalVariables::Instance()->screenWidth = 480;
    CMatchHarness harness(Script("park-ten-rounds.json"));
    EXPECT_EQ(CGlobalVariables::Instance()->screenWidth.load(), 512);
    EXPECT_EQ(CGlobalVariables::Instance()->screenHeight.load(), 384);
    ASSERT_NE(harness.GetSide(0).GetMap(), nullptr) << "park did not load";
    EXPECT_EQ(harness.GetSide(0).GetSimulationType(), CGame::Local);
    EXPECT_FALSE(harness.GetSide(0).GetRegionBoundaries().empty());
}

TEST_F(MatchHarness, TenRoundsOnParkWithoutTowersCostALifePerEscapedRbe)
{
    CMatchHarness harness(Script("park-ten-rounds.json"));
    const int32_t startLives = harness.GetSide(0).GetGameProfile()->m_Health;
    harness.Run();
    ASSERT_TRUE(harness.IsOver());
    const CGameProfile& profile = *harness.GetSide(0).GetGameProfile();
    EXPECT_TRUE(profile.m_bGameOver);

    // Every escaped quib took its RBE in lives, down to 0 at the most.
    const int64_t expected = std::max<int64_t>(0, startLives - static_cast<int64_t>(harness.GetEscapedRBE(0)));
    EXPECT_EQ(profile.m_Health, expected);

    // The match ends with the tenth round or with the side's loss, whichever comes first.
    if (harness.HasLost(0))
    {
        EXPECT_EQ(profile.m_Health, 0);
        EXPECT_LE(harness.GetRoundsEnded(0), 10);
    }
    else
    {
        EXPECT_EQ(harness.GetRoundsEnded(0), 10);
    }

    // Each loss of lives was reported with the lives left; the last report is the final count.
    std::vector<SSentNetworkEvent> lives;
    for (const SSentNetworkEvent& event : harness.GetSentEvents())
    {
        if (event.type == eNET_OpponentSyncRetrieved)
            lives.push_back(event);
    }
    if (harness.GetEscapedRBE(0) > 0)
    {
        ASSERT_FALSE(lives.empty());
        SOpponentSyncRetrieved last;
        CNetworkEventReader reader(lives.back().bytes.data(), lives.back().bytes.size());
        last.Deserialise(reader);
        EXPECT_EQ(last.lives, profile.m_Health);
    }
}

TEST_F(MatchHarness, ASentWaveQueuesOnTheOtherSideOrOnTheSenderPlayingAlone)
{
    for (const int32_t sides : {2, 1})
    {
        SMatchScript script = Script("park-ten-rounds.json");
        script.sides = sides;
        SMatchAction send;
        send.step = 2;
        send.side = 0;
        send.kind = SMatchAction::Send;
        send.set = "RedGroup1";
        script.actions = {send};
        CMatchHarness harness(script);
        while (harness.GetStep() < 3)
            ASSERT_TRUE(harness.Step());

        CRoundManager* own = harness.GetBag(0).m_pRoundManager;
        if (sides == 2)
        {
            EXPECT_EQ(own->GetSendQueue().size(), 0u);
            EXPECT_EQ(harness.GetBag(1).m_pRoundManager->GetSendQueue().size(), 1u);
        }
        else
        {
            // Alone, the wave is the player's own: the self-send queue, not the opponent's.
            EXPECT_EQ(own->GetSendQueue().size(), 0u);
            EXPECT_EQ(own->GetSelfSendQueue().size(), 1u);
        }
    }
}

TEST_F(MatchHarness, OneScriptGivesTheSameDigestsTwiceInOneProcess)
{
    for (const std::string name : {"park-ten-rounds", "park-towers"})
    {
        std::vector<std::string> first;
        {
            CMatchHarness harness(Script(name + ".json"));
            first = harness.Run();
        }
        std::vector<std::string> second;
        {
            CMatchHarness harness(Script(name + ".json"));
            second = harness.Run();
        }
        EXPECT_EQ(first, second) << name;
        EXPECT_EQ(first, GoldenLines(name + ".digest")) << name << ": content or simulation changed the match";
    }
}

TEST_F(MatchHarness, ScriptsThatDoNotReadAreRefused)
{
    SMatchScript script;
    std::string error;
    EXPECT_FALSE(LoadMatchScript(ScriptPath("missing.json"), script, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}
