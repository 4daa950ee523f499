// The create wizard's rules apart from its pages: defaults, stage flow, map slots, the no-powers
// rule sets, the empty-tower alerts and the summary a new tournament is created with.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSetupRules.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using namespace Tournament;

class TournamentSetupRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Settings::ResetToDefaults();
        CGlobalRandom::Reset();
    }
    void TearDown() override
    {
        Settings::ResetToDefaults();
        CGlobalRandom::Reset();
    }
};

TEST_F(TournamentSetupRulesTest, ANewWizardStartsWithEightPlayersAssaultPrivateRoundLimit30And150Lives)
{
    const SSetupDefaults setup = DefaultSetup();
    EXPECT_EQ(setup.rules.maxPlayers, 8);
    EXPECT_EQ(setup.rules.minPlayers, 4);
    EXPECT_EQ(setup.rules.gameMode, GM_Assault);
    EXPECT_FALSE(setup.state.isPublic);
    EXPECT_EQ(setup.rules.roundLimit, 30u);
    EXPECT_EQ(setup.rules.initialLives, 150u);
    EXPECT_EQ(setup.rules.mapsPerGame, 1);
    EXPECT_TRUE(setup.rules.creatorIsPlayer);
    EXPECT_TRUE(setup.rules.arePowersEnabled);
    EXPECT_TRUE(setup.rules.ruleSet.empty());
    EXPECT_EQ(setup.rules.matchWindow, 300000u);
    EXPECT_EQ(setup.rules.matchDelay, 60000u);
    EXPECT_EQ(setup.rules.matchGrace, 60000u);
    EXPECT_EQ(setup.rules.waitForRelayResult, 120000u);
    EXPECT_EQ(setup.rules.timeToStartPublic, 1200000u);
    EXPECT_EQ(setup.rules.expiry, 604800000u);
    EXPECT_TRUE(setup.rules.IsValid());
}

TEST_F(TournamentSetupRulesTest, TheRoundLimitDefaultFollowsTheServedBounds)
{
    Settings::uMapRoundLimitMin = 20;
    Settings::uMapRoundLimitMax = 41;
    EXPECT_EQ(DefaultSetup().rules.roundLimit, 30u);
}

TEST_F(TournamentSetupRulesTest, CardBattleCreatesOnTheMapPageOthersOnTheTowerPage)
{
    const struct
    {
        int32_t stage;
        eGameModes mode;
        std::string caption;
        int32_t next;
    } rows[] = {
        {Setup_Settings, GM_CardBattle, "OK", Setup_MapSelect},
        {Setup_MapSelect, GM_CardBattle, "CREATE", 0},
        {Setup_Settings, GM_Assault, "OK", Setup_MapSelect},
        {Setup_MapSelect, GM_Assault, "OK", Setup_RestrictTowers},
        {Setup_RestrictTowers, GM_Assault, "CREATE", 0},
        {Setup_MapSelect, GM_Defense, "OK", Setup_RestrictTowers},
        {Setup_RestrictTowers, GM_Defense, "CREATE", 0},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(ForwardCaption(row.stage, row.mode), row.caption) << row.stage << " " << row.mode;
        EXPECT_EQ(NextStage(row.stage, row.mode), row.next) << row.stage << " " << row.mode;
    }
}

TEST_F(TournamentSetupRulesTest, AnUnknownStageIsLoggedAndLeadsNowhere)
{
    CCaptureLog log;
    EXPECT_EQ(NextStage(7, GM_Assault), 0);
    EXPECT_TRUE(log.HasLineContaining("Unhandled tournament setup stage: '7'"));
    EXPECT_TRUE(ForwardCaption(7, GM_Assault).empty());
}

TEST_F(TournamentSetupRulesTest, MapSlotsFollowThePlayersAndAreTitledFromTheFinalBack)
{
    const struct
    {
        int32_t players;
        std::vector<std::string> titles;
    } rows[] = {
        {4, {"SEMI\nFINAL", "FINAL"}},
        {8, {"QUARTER\nFINAL", "SEMI\nFINAL", "FINAL"}},
        {16, {"ROUND 1", "QUARTER\nFINAL", "SEMI\nFINAL", "FINAL"}},
        {12, {}},
        {0, {}},
        {32, {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MapStageTitles(SetupRounds(row.players)), row.titles) << row.players;
}

TEST_F(TournamentSetupRulesTest, ArrowsStepThroughThePoolAndWrap)
{
    const std::vector<std::string> pool = {"a", "b", "c"};
    const struct
    {
        std::string from;
        bool left;
        std::string to;
    } rows[] = {
        {"a", false, "b"}, {"c", false, "a"},    {"a", true, "c"},
        {"b", true, "a"},  {"gone", false, "b"}, {"gone", true, "c"},
    };
    for (const auto& row : rows)
    {
        std::vector<std::string> maps = {"x", row.from};
        ASSERT_TRUE(StepMap(maps, pool, 1, row.left)) << row.from;
        EXPECT_EQ(maps[1], row.to) << row.from << (row.left ? " left" : " right");
        EXPECT_EQ(maps[0], "x");
    }
}

TEST_F(TournamentSetupRulesTest, AnArrowOutOfRangeOrOverAnEmptyPoolChangesNothing)
{
    CCaptureLog log;
    std::vector<std::string> maps = {"a", "b"};
    EXPECT_FALSE(StepMap(maps, {"a", "b", "c"}, 2, false));
    EXPECT_FALSE(StepMap(maps, {"a", "b", "c"}, -1, true));
    EXPECT_TRUE(log.HasLineContaining("Invalid map stage: 2"));
    EXPECT_TRUE(log.HasLineContaining("Invalid map stage: -1"));
    EXPECT_FALSE(StepMap(maps, {}, 0, false));
    EXPECT_EQ(maps, (std::vector<std::string>{"a", "b"}));
}

TEST_F(TournamentSetupRulesTest, RandomMapsNeverRepeatAMap)
{
    const std::vector<std::string> pool = {"a", "b", "c", "d", "a"};
    for (uint32_t seed = 1; seed <= 200; ++seed)
    {
        CGlobalRandom::Seed(seed);
        std::vector<std::string> maps;
        ASSERT_TRUE(RandomiseMaps(maps, pool, 4)) << seed;
        ASSERT_EQ(maps.size(), 4u);
        EXPECT_EQ(std::set<std::string>(maps.begin(), maps.end()).size(), 4u) << seed;
    }
}

TEST_F(TournamentSetupRulesTest, APoolSmallerThanTheRoundsIsNeverDrawnFrom)
{
    const struct
    {
        std::vector<std::string> pool;
        int32_t rounds;
    } rows[] = {{{}, 2}, {{"a"}, 2}, {{"a", "b", "b"}, 3}, {{"a", "b", "c"}, 4}};
    for (const auto& row : rows)
    {
        std::vector<std::string> maps = {"keep"};
        EXPECT_FALSE(MapPoolCovers(row.pool, row.rounds)) << row.rounds;
        EXPECT_FALSE(RandomiseMaps(maps, row.pool, row.rounds)) << row.rounds;
        EXPECT_EQ(maps, std::vector<std::string>{"keep"});
        std::vector<std::string> completed;
        EXPECT_FALSE(CompleteMaps(completed, row.pool, row.rounds)) << row.rounds;
    }
}

TEST_F(TournamentSetupRulesTest, GrowingTheBracketKeepsTheChosenMapsAndAddsAnUnusedOne)
{
    const std::vector<std::string> pool = {"a", "b", "c", "d", "e"};
    for (uint32_t seed = 1; seed <= 50; ++seed)
    {
        CGlobalRandom::Seed(seed);
        std::vector<std::string> maps = {"c", "a", "e"};
        ASSERT_TRUE(CompleteMaps(maps, pool, SetupRounds(16)));
        ASSERT_EQ(maps.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(maps.begin(), maps.begin() + 3), (std::vector<std::string>{"c", "a", "e"}));
        EXPECT_TRUE(maps[3] == "b" || maps[3] == "d") << maps[3];
    }
    std::vector<std::string> maps = {"c", "a", "e"};
    ASSERT_TRUE(CompleteMaps(maps, pool, SetupRounds(4)));
    EXPECT_EQ(maps, (std::vector<std::string>{"c", "a"}));
}

TEST_F(TournamentSetupRulesTest, PowersOffGiveTheModesNoPowersRuleSet)
{
    EXPECT_EQ(NoPowersRuleSet(GM_Assault), "Tournament_Assault_NoPowers");
    EXPECT_EQ(NoPowersRuleSet(GM_Defense), "Tournament_Defense_NoPowers");
    EXPECT_EQ(NoPowersRuleSet(GM_CardBattle), "Tournament_CardBattle_NoPowers");
    CCaptureLog log;
    EXPECT_TRUE(NoPowersRuleSet(GM_Sandbox).empty());
    EXPECT_TRUE(log.HasLineContaining("Invalid game mode selected"));
}

TEST_F(TournamentSetupRulesTest, AnEmptyTowerSetPicksItsAlertByTheReason)
{
    EXPECT_EQ(NoTowersAlertTexts(1), (std::pair<uint32_t, uint32_t>{267, 268}));
    EXPECT_EQ(NoTowersAlertTexts(3), (std::pair<uint32_t, uint32_t>{269, 270}));
    EXPECT_EQ(NoTowersAlertTexts(2), (std::pair<uint32_t, uint32_t>{265, 266}));
    EXPECT_EQ(NoTowersAlertTexts(0), (std::pair<uint32_t, uint32_t>{265, 266}));
}

TEST_F(TournamentSetupRulesTest, AHostOnlyCreatorChecksAll22TowerTypes)
{
    STournamentRules rules;
    rules.creatorIsPlayer = false;
    const std::vector<unsigned long long> towers = CandidateTowers(rules, {1ull << 3});
    ASSERT_EQ(towers.size(), 22u);
    EXPECT_EQ(towers.front(), 1ull << 1);
    EXPECT_EQ(towers.back(), 1ull << 22);
    rules.creatorIsPlayer = true;
    EXPECT_EQ(CandidateTowers(rules, {1ull << 3}), std::vector<unsigned long long>{1ull << 3});
}

TEST_F(TournamentSetupRulesTest, TheCreateSummaryCarriesTheRulesAndExpiresByVisibility)
{
    SSetupDefaults setup = DefaultSetup();
    setup.rules.gameMode = GM_Defense;
    setup.rules.ruleSet = "Speed";
    setup.rules.restrictedTowerMask = 0x200200;
    setup.rules.mapsPerGame = 3;
    const struct
    {
        bool isPublic;
        bool creatorIsPlayer;
        uint64_t expiresIn;
        int32_t playerCount;
    } rows[] = {{false, true, 3600000, 1}, {true, true, 604800000, 1}, {true, false, 604800000, 0}};
    for (const auto& row : rows)
    {
        setup.state.isPublic = row.isPublic;
        setup.rules.creatorIsPlayer = row.creatorIsPlayer;
        const STournamentPublicData summary = BuildCreateSummary(setup.rules, setup.state, "me", "Me", 5000);
        EXPECT_TRUE(summary.id.empty());
        EXPECT_EQ(summary.creator, "me");
        EXPECT_EQ(summary.creatorName, "Me");
        EXPECT_EQ(summary.createdAt, 5000u);
        EXPECT_EQ(summary.startAt, 0u);
        EXPECT_EQ(summary.expiresIn, row.expiresIn) << row.isPublic;
        EXPECT_EQ(summary.playerCount, row.playerCount) << row.creatorIsPlayer;
        EXPECT_EQ(summary.isPublic, row.isPublic);
        EXPECT_EQ(summary.gameMode, GM_Defense);
        EXPECT_EQ(summary.ruleSet, "Speed");
        EXPECT_EQ(summary.restrictedTowerMask, 0x200200u);
        EXPECT_EQ(summary.mapsPerGame, 3u);
        EXPECT_EQ(summary.maxPlayerCount, 8);
        EXPECT_EQ(summary.roundLimit, 30u);
        EXPECT_EQ(summary.initialLives, 150u);
    }
}
} // namespace

namespace
{
// Every tower type but those of the mask restricted.
uint64_t AllTowersBut(uint64_t free)
{
    uint64_t mask = 0;
    for (int32_t bit = Tournament::kFirstTowerBit; bit <= Tournament::kLastTowerBit; ++bit)
        mask |= 1ull << bit;
    return mask & ~free;
}

TEST_F(TournamentSetupRulesTest, TheCreateCheckAlertsWhenNoUsableTowerIsLeft)
{
    const struct
    {
        uint64_t free;
        bool allMapsHaveWater;
        bool hostOnly;
        std::optional<std::pair<uint32_t, uint32_t>> alert;
    } rows[] = {
        {Tournament::kWaterTowerMask, false, true, std::pair<uint32_t, uint32_t>{267, 268}},
        {1ull << 9, false, true, std::pair<uint32_t, uint32_t>{267, 268}},
        {Tournament::kWaterTowerMask, true, true, std::nullopt},
        {Tournament::kNonAttackingTowerMask, true, true, std::pair<uint32_t, uint32_t>{269, 270}},
        {0, true, true, std::pair<uint32_t, uint32_t>{269, 270}},
        {1ull << 4, true, true, std::nullopt},
        // A playing creator who has not unlocked the one free type has nothing either.
        {1ull << 4, true, false, std::pair<uint32_t, uint32_t>{265, 266}},
    };
    for (const auto& row : rows)
    {
        Tournament::STournamentRules rules;
        rules.creatorIsPlayer = !row.hostOnly;
        rules.restrictedTowerMask = AllTowersBut(row.free);
        EXPECT_EQ(Tournament::CheckUsableTowers(rules, {1ull << 3, 1ull << 5}, row.allMapsHaveWater), row.alert)
            << std::hex << row.free << " water " << row.allMapsHaveWater << " host " << row.hostOnly;
    }
}
} // namespace
