#include "tests/Match/MatchHarness.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "tests/Support/TempDir.h"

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

TEST_F(MatchHarness, EachSidesBagReachesBothSidesAndTheLocalOne)
{
    SMatchScript script = Script("park-ten-rounds.json");
    script.sides = 2;
    CMatchHarness harness(script);
    for (const int side : {0, 1})
    {
        const IMatchSides* sides = harness.GetBag(side).m_pMatchSides;
        ASSERT_NE(sides, nullptr);
        EXPECT_EQ(sides->GetSideGame(side), &harness.GetSide(side));
        EXPECT_EQ(sides->GetSidePointers(IMatchSides::OtherSide(side)), &harness.GetBag(1 - side));
        EXPECT_EQ(sides->IsLocalSide(side), side == 0);
    }
    EXPECT_EQ(harness.GetSideGame(2), nullptr);
    EXPECT_EQ(harness.GetSidePointers(-1), nullptr);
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

namespace
{
// One case a script: under the sanitizers all of them in one test made the longest test of the
// suite, past its deadline on a loaded machine, and a shard could not share them out.
class MatchHarnessScript : public MatchHarness, public ::testing::WithParamInterface<const char*>
{
};
} // namespace

TEST_P(MatchHarnessScript, OneScriptGivesTheSameDigestsTwiceInOneProcess)
{
    const std::string name = GetParam();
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

INSTANTIATE_TEST_SUITE_P(Scripts, MatchHarnessScript,
                         ::testing::Values("park-ten-rounds", "park-towers", "lane-one-tower", "lane-freeplay"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

namespace
{
// Two, three and six steps a frame (half a second is clamped to six): the frame work (the
// controllers' frame call, the fired powers let go) then runs between fewer steps. One case a
// script and frame, as the scripts above: all six in one test ran past its deadline on two cores.
struct SLongerFrames
{
    const char* script;
    float frame;
    const char* name;
};

class MatchHarnessLongerFrames : public MatchHarness, public ::testing::WithParamInterface<SLongerFrames>
{
};
} // namespace

TEST_P(MatchHarnessLongerFrames, AMatchSteppedByTheScreensLoopInLongerFramesKeepsItsGoldenDigests)
{
    const std::string name = GetParam().script;
    const float frame = GetParam().frame;
    CMatchHarness harness(Script(name + ".json"));
    EXPECT_EQ(harness.Run(frame), GoldenLines(name + ".digest")) << name << " in frames of " << frame << " s";
}

INSTANTIATE_TEST_SUITE_P(Frames, MatchHarnessLongerFrames,
                         ::testing::Values(SLongerFrames{"park-towers", 2.0f / 60.0f, "park_towers_two_steps"},
                                           SLongerFrames{"park-towers", 3.0f / 60.0f, "park_towers_three_steps"},
                                           SLongerFrames{"park-towers", 0.5f, "park_towers_six_steps"},
                                           SLongerFrames{"powers", 2.0f / 60.0f, "powers_two_steps"},
                                           SLongerFrames{"powers", 3.0f / 60.0f, "powers_three_steps"},
                                           SLongerFrames{"powers", 0.5f, "powers_six_steps"}),
                         [](const ::testing::TestParamInfo<SLongerFrames>& info) { return info.param.name; });

TEST_F(MatchHarness, ScriptsThatDoNotReadAreRefused)
{
    SMatchScript script;
    std::string error;
    EXPECT_FALSE(LoadMatchScript(ScriptPath("missing.json"), script, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST_F(MatchHarness, OneTowerPopsEveryQuibOfARoundOfTenRedsOnTheFixtureLane)
{
    // Without the tower the same round lets all ten through, so the ten pops are the tower's work.
    struct SCase
    {
        bool withTower;
        unsigned int pops;
        uint64_t escaped;
    };
    for (const SCase& test : {SCase{true, 10u, 0u}, SCase{false, 0u, 10u}})
    {
        SMatchScript script = Script("lane-one-tower.json");
        if (!test.withTower)
            script.actions.clear();
        CMatchHarness harness(script);
        ASSERT_NE(harness.GetSide(0).GetMap(), nullptr) << "the fixture map did not load";
        EXPECT_EQ(harness.GetSide(0).GetMap()->GetName(), "lane");
        const int32_t startLives = harness.GetSide(0).GetGameProfile()->m_Health;
        harness.Run();

        ASSERT_TRUE(harness.IsOver());
        EXPECT_EQ(harness.GetRoundsEnded(0), 1) << "with tower: " << test.withTower;
        EXPECT_FALSE(harness.HasLost(0));
        EXPECT_EQ(harness.GetEscapedRBE(0), test.escaped) << "with tower: " << test.withTower;
        EXPECT_EQ(harness.GetSide(0).GetGameProfile()->m_Health, startLives - static_cast<int32_t>(test.escaped));
        EXPECT_TRUE(harness.GetBag(0).m_pQuibManager->GetQuibs().empty());
        const std::vector<CBaseTower*>& towers = harness.GetBag(0).m_pTowerManager->GetTowers();
        ASSERT_EQ(towers.size(), test.withTower ? 1u : 0u);
        if (test.withTower)
        {
            EXPECT_EQ(towers[0]->GetPopCount(), test.pops);
        }
    }
}

TEST_F(MatchHarness, TheNewPlayerLoadoutIsTheProfilesStarterTowersThatTheContentDefines)
{
    SMatchScript script = Script("park-default-loadout.json");
    ASSERT_TRUE(script.newPlayerLoadout);
    script.actions.clear();
    CMatchHarness harness(script);
    const std::vector<std::string> expected = {"RodoDiridi", "TackTower", "SniperRazevi", "ZizivRazevi", "BombTower"};
    EXPECT_EQ(harness.GetLoadout(0), expected);
    EXPECT_EQ(harness.GetLoadout(1), expected);
}

TEST_F(MatchHarness, OnlyTowersOfTheLoadoutArePlaced)
{
    SMatchScript script = Script("park-ten-rounds.json");
    script.loadout = {"TackTower"};
    for (const char* tower : {"BombTower", "TackTower"})
    {
        SMatchAction place;
        place.step = 0;
        place.kind = SMatchAction::Place;
        place.tower = tower;
        place.x = 200.0f;
        place.y = 250.0f;
        script.actions.push_back(place);
    }
    CMatchHarness harness(script);
    ASSERT_TRUE(harness.Step());
    const std::vector<CBaseTower*>& towers = harness.GetBag(0).m_pTowerManager->GetTowers();
    ASSERT_EQ(towers.size(), 1u);
    EXPECT_EQ(towers[0]->m_TowerType, 4u) << "the TackTower, not the BombTower";
}

TEST_F(MatchHarness, ScriptKeysOfTheWrongKindAreRefused)
{
    CTempDir folder;
    const struct
    {
        const char* text;
        const char* reason;
    } cases[] = {
        {R"({"assets": 3})", "\"assets\""},
        {R"({"loadout": "everything"})", "\"loadout\""},
        {R"({"loadout": ["TackTower", 4]})", "\"loadout\""},
        {R"({"matchSeed": -1})", "\"matchSeed\""},
        {R"({"actions": [{"step": 1, "do": "fly"}]})", "unknown action"},
    };
    for (const auto& test : cases)
    {
        folder.WriteFile("bad.json", test.text);
        SMatchScript script;
        std::string error;
        EXPECT_FALSE(LoadMatchScript(folder / "bad.json", script, error)) << test.text;
        EXPECT_NE(error.find(test.reason), std::string::npos) << test.text << ": " << error;
    }
}

TEST_F(MatchHarness, RelativeAssetsAreTakenFromTheScriptsFolder)
{
    CTempDir folder;
    folder.WriteFile("scripts/a.json", R"({"assets": "../fixtures"})");
    SMatchScript script;
    std::string error;
    ASSERT_TRUE(LoadMatchScript(folder / "scripts/a.json", script, error)) << error;
    EXPECT_EQ(script.assets, (folder.Path() / "fixtures").string());
}

namespace
{
SMatchAction PlaceAction(int32_t step, const char* tower, float x, float y)
{
    SMatchAction place;
    place.step = step;
    place.kind = SMatchAction::Place;
    place.tower = tower;
    place.x = x;
    place.y = y;
    return place;
}

size_t CountSent(const CMatchHarness& harness, uint32_t type)
{
    const std::vector<SSentNetworkEvent>& sent = harness.GetSentEvents();
    return static_cast<size_t>(
        std::count_if(sent.begin(), sent.end(), [type](const SSentNetworkEvent& event) { return event.type == type; }));
}
} // namespace

TEST_F(MatchHarness, ASideWhoseMapDoesNotLoadRefusesToStart)
{
    for (const int32_t sides : {1, 2})
    {
        SMatchScript script = Script("park-ten-rounds.json");
        script.sides = sides;
        script.map = "nowhere";
        CMatchHarness harness(script);
        EXPECT_FALSE(harness.IsReady()) << sides;
        EXPECT_NE(harness.GetError().find("nowhere"), std::string::npos) << harness.GetError();
        EXPECT_TRUE(harness.IsOver());
        EXPECT_FALSE(harness.Step());
        EXPECT_TRUE(harness.Run().empty()) << "no digest of a match that never started";
    }
}

TEST_F(MatchHarness, TheRightSideOfAOneSidedMapRefusesToStart)
{
    // The fixture lane has both halves; a map with only its left half cannot seat a second player.
    CTempDir folder;
    const std::string level =
        std::string(KESH5_SOURCE_DIR) + "/tests/Match/fixtures/Assets/JSON/LevelDefinitions/lane/";
    for (const char* extension : {".map", ".mask", ".path", ".props"})
    {
        std::ifstream file(level + "lane_left" + extension, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        folder.WriteFile(std::string("Assets/JSON/LevelDefinitions/half/half_left") + extension, bytes.str());
    }
    SMatchScript script = Script("lane-one-tower.json");
    script.map = "half";
    script.assets = folder.Path().string();
    script.sides = 1;
    {
        CMatchHarness harness(script);
        EXPECT_TRUE(harness.IsReady()) << harness.GetError();
    }
    script.sides = 2;
    CMatchHarness harness(script);
    EXPECT_FALSE(harness.IsReady());
    EXPECT_NE(harness.GetError().find("side 1"), std::string::npos) << harness.GetError();
}

TEST_F(MatchHarness, PlacementsOffTheMaskOrBeyondTheMoneyAreRefused)
{
    const struct
    {
        const char* name;
        float x;
        float y;
        double money; // the side's money before the step; negative leaves the mode's
        bool placed;
    } cases[] = {
        {"on open ground, paid", 120.0f, 230.0f, -1.0, true},
        {"far off the map", -400.0f, -400.0f, -1.0, false},
        {"just beyond the mask's right edge", 460.0f, 230.0f, -1.0, false},
        {"one short of the price", 120.0f, 230.0f, 169.0, false},
        {"exactly the price", 120.0f, 230.0f, 170.0, true},
    };
    for (const auto& test : cases)
    {
        SMatchScript script = Script("lane-one-tower.json");
        script.actions = {PlaceAction(1, "RodoDiridi", test.x, test.y)};
        CMatchHarness harness(script);
        ASSERT_TRUE(harness.IsReady()) << harness.GetError();
        CGameProfile& profile = *harness.GetSide(0).GetGameProfile();
        if (test.money >= 0.0)
            profile.SetMoney(test.money);
        const double before = profile.GetMoney();
        ASSERT_TRUE(harness.Step());
        ASSERT_TRUE(harness.Step());

        const std::vector<CBaseTower*>& towers = harness.GetBag(0).m_pTowerManager->GetTowers();
        EXPECT_EQ(towers.size(), test.placed ? 1u : 0u) << test.name;
        EXPECT_EQ(harness.GetRefusedActions(), test.placed ? 0 : 1) << test.name;
        EXPECT_EQ(CountSent(harness, eNET_OpponentBuiltATower), test.placed ? 1u : 0u) << test.name;
        if (test.placed)
        {
            EXPECT_DOUBLE_EQ(profile.GetMoney(), before - 170.0) << test.name;
            EXPECT_EQ(towers[0]->m_TotalSpend, 170u) << test.name;
        }
        else
        {
            EXPECT_DOUBLE_EQ(profile.GetMoney(), before) << test.name << ": a refused tower costs nothing";
        }
    }
}

TEST_F(MatchHarness, ASaleRefundsTheSaleValueAndIsReportedOnce)
{
    SMatchScript script = Script("lane-one-tower.json");
    SMatchAction sell;
    sell.step = 3;
    sell.kind = SMatchAction::Sell;
    sell.placed = 0;
    SMatchAction again = sell;
    again.step = 4;
    script.actions = {PlaceAction(1, "RodoDiridi", 120.0f, 230.0f), sell, again};
    CMatchHarness harness(script);
    ASSERT_TRUE(harness.IsReady()) << harness.GetError();
    while (harness.GetStep() < 3)
        ASSERT_TRUE(harness.Step());
    const double before = harness.GetSide(0).GetGameProfile()->GetMoney();
    ASSERT_EQ(harness.GetBag(0).m_pTowerManager->GetTowers().size(), 1u);
    while (harness.GetStep() < 6)
        ASSERT_TRUE(harness.Step());

    // 0.8 of the 170 it cost, once.
    EXPECT_DOUBLE_EQ(harness.GetSide(0).GetGameProfile()->GetMoney(), before + 136.0);
    EXPECT_TRUE(harness.GetBag(0).m_pTowerManager->GetTowers().empty());
    EXPECT_EQ(CountSent(harness, eNET_OpponentSoldATower), 1u);
}

TEST_F(MatchHarness, TowerIdsAreEachSidesOwnAndUntouchedByTheCacheWarmUp)
{
    // The same placements on two sides, and a warm-up of the tower cache between them.
    SMatchScript script = Script("lane-freeplay.json");
    script.rounds = 1;
    script.actions.push_back(PlaceAction(400, "RodoDiridi", 160.0f, 230.0f));
    script.actions.back().side = 1;
    script.actions.push_back(PlaceAction(400, "RodoDiridi", 160.0f, 230.0f));

    std::vector<std::string> plain;
    {
        CMatchHarness harness(script);
        plain = harness.Run();
    }
    CMatchHarness harness(script);
    std::vector<std::string> warmed;
    char line[64];
    while (harness.Step())
    {
        if (harness.GetStep() == 200)
            harness.WarmTowerCache();
        if (harness.GetStep() % script.digestEvery == 0)
        {
            std::snprintf(line, sizeof(line), "%d %016llx", harness.GetStep(),
                          static_cast<unsigned long long>(harness.Digest()));
            warmed.emplace_back(line);
        }
    }
    std::snprintf(line, sizeof(line), "%d %016llx", harness.GetStep(),
                  static_cast<unsigned long long>(harness.Digest()));
    warmed.emplace_back(line);
    EXPECT_EQ(warmed, plain);

    // Each side numbers its own towers from 1, in the order it adds them.
    for (const int side : {0, 1})
    {
        std::vector<uint32_t> ids;
        for (const CBaseTower* tower : harness.GetBag(side).m_pTowerManager->GetTowers())
            ids.push_back(tower->m_Id);
        EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2})) << "side " << side;
    }
}
