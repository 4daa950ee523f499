#include "Game/Objects/Game/Game.h"

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "Game/Events/LostGameEvent.h"
#include "Game/Objects/Game/GameController.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "tests/Game/Objects/Game/GameSideWorld.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class GameSide : public ::testing::Test
{
protected:
    GameSide()
    {
        world.WriteMode(nlohmann::json::object(), {{"Health", 3}, {"Money", 100.0}, {"StartRound", 1}});
        lost.Subscribe(&world.events);
        ended.Subscribe(&world.events);
    }

    // Starts a round as the in-game screen does: the round manager's number, then the event.
    void StartRound(int round)
    {
        world.rounds.m_CurrentRound = round;
        world.rounds.SetRoundActive(true);
        world.events.SendEvent(std::make_unique<CRoundStartedEvent>(round));
    }

    CGameSideWorld world;
    CEventRecorder<CLostGameEvent> lost;
    CEventRecorder<CRoundEndedEvent> ended;
};

// A reading of the process clock the test chooses.
uint32_t g_ClockReading = 0;
uint32_t ReadTestClock()
{
    return g_ClockReading;
}
} // namespace

// --- The step ---

TEST_F(GameSide, PausedSideNeitherStepsNorReports)
{
    CGame& game = world.Build(CGame::Local);
    game.m_bPaused = true;
    world.events.SendEvent(std::make_unique<CCollectedCollectablesEvent>(std::vector<uint64_t>{7}));
    world.Step(60);
    EXPECT_DOUBLE_EQ(world.Profile().m_TimePlayed, 0.0);
    EXPECT_TRUE(world.sent.empty());

    game.m_bPaused = false;
    world.Step(12);
    EXPECT_GT(world.Profile().m_TimePlayed, 0.0);
    ASSERT_EQ(world.Sent(eNET_OpponentCollectedCollectable).size(), 1u);
}

TEST_F(GameSide, RemoteSideSendsNothing)
{
    CGame& game = world.Build(CGame::Remote);
    CBaseTower tower;
    world.events.SendEvent(std::make_unique<CCollectedCollectablesEvent>(std::vector<uint64_t>{7}));
    world.events.SendEvent(std::make_unique<CTowerSpawnedEvent>(&tower));
    world.events.SendEvent(std::make_unique<CTowerUpgradedEvent>(&tower, 0, true));
    world.events.SendEvent(std::make_unique<CTowerRemovedEvent>(&tower, true));
    world.events.SendEvent(std::make_unique<CGiveLivesEvent>(false, 2));
    game.ApplyPlayerDamage(2, "test");
    world.Step(60);
    EXPECT_TRUE(world.sent.empty());
    EXPECT_TRUE(game.GetCollectedCollectables().empty());
    // Lives given or taken come to a copy from its own simulation, not from these calls.
    EXPECT_EQ(world.Profile().m_Health, 3);
}

TEST_F(GameSide, CollectablesOfOneReportIntervalGoOutTogether)
{
    world.Build(CGame::Local);
    world.Step(3); // 0.05 s
    world.events.SendEvent(std::make_unique<CCollectedCollectablesEvent>(std::vector<uint64_t>{7}));
    world.Step(3); // 0.1 s
    world.events.SendEvent(std::make_unique<CCollectedCollectablesEvent>(std::vector<uint64_t>{8, 9}));
    world.Step(5);
    EXPECT_TRUE(world.Sent(eNET_OpponentCollectedCollectable).empty()) << "reported before 0.2 s";
    world.Step(2);
    const auto reports = world.Sent(eNET_OpponentCollectedCollectable);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(CGameSideWorld::Read<SOpponentCollectedCollectable>(reports[0]).ids, (std::vector<uint64_t>{7, 8, 9}));

    // After a silence longer than the interval the next id goes out at the next step.
    world.Step(30);
    world.events.SendEvent(std::make_unique<CCollectedCollectablesEvent>(std::vector<uint64_t>{10}));
    world.Step(1);
    const auto later = world.Sent(eNET_OpponentCollectedCollectable);
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(CGameSideWorld::Read<SOpponentCollectedCollectable>(later[1]).ids, std::vector<uint64_t>{10});
}

// --- Round end ---

TEST_F(GameSide, PauseBetweenRoundsWaitsForTheRoundsOwnQuibs)
{
    world.WriteMode({{"PauseBetweenRounds", true}}, {{"Health", 3}});
    world.Build(CGame::Local);
    StartRound(4);
    CQuib* natural = world.AddQuib(false);
    world.AddQuib(true); // sent by the opponent: does not keep the round going
    world.Step(5);
    EXPECT_TRUE(ended.seen.empty());

    // Popped without children: the quib manager's step takes it off the board.
    natural->SetPopped(true);
    natural->m_bLeaveNoChildren = true;
    world.Step(1);
    ASSERT_EQ(ended.seen.size(), 1u);
    EXPECT_EQ(ended.seen[0].m_Round, 4);

    // No second end before the next start.
    world.Step(10);
    EXPECT_EQ(ended.seen.size(), 1u);
    StartRound(5);
    world.Step(1);
    EXPECT_EQ(ended.seen.size(), 2u);
}

TEST_F(GameSide, WithoutPauseTheRoundEndsOnceSpawningIsDone)
{
    world.WriteMode({{"PauseBetweenRounds", false}}, {{"Health", 3}});
    world.Build(CGame::Local);
    world.AddQuib(false);
    world.Step(1);
    EXPECT_TRUE(ended.seen.empty()) << "no round has started";

    StartRound(7);
    world.Step(1);
    ASSERT_EQ(ended.seen.size(), 1u);
    EXPECT_EQ(ended.seen[0].m_Round, 7);
    world.Step(10);
    EXPECT_EQ(ended.seen.size(), 1u);
}

TEST_F(GameSide, RoundEndPaysTheRoundPlusNinetyNine)
{
    world.WriteMode({{"CanEarnMoney", true}}, {{"Health", 3}, {"Money", 0.0}});
    world.Build(CGame::Local);
    world.events.SendEvent(std::make_unique<CRoundEndedEvent>(1));
    EXPECT_DOUBLE_EQ(world.Profile().GetMoney(), 100.0);
    world.events.SendEvent(std::make_unique<CRoundEndedEvent>(10));
    EXPECT_DOUBLE_EQ(world.Profile().GetMoney(), 209.0);
}

TEST(GameSideRules, ConsumedTowersEndTheMatchEveryNthRound)
{
    const struct
    {
        int rule;
        int round;
        bool loses;
    } cases[] = {{5, 5, true}, {5, 10, true}, {5, 15, true}, {5, 4, false}, {-1, 5, false}, {0, 5, false}};
    for (const auto& c : cases)
    {
        CGameSideWorld side;
        side.WriteMode({{"ConsumeMostExpensiveTowerRounds", c.rule}});
        CEventRecorder<CLostGameEvent> losses;
        losses.Subscribe(&side.events);
        CGame& game = side.Build(CGame::Local);
        side.events.SendEvent(std::make_unique<CRoundEndedEvent>(c.round));
        EXPECT_EQ(game.m_bPaused, c.loses) << c.rule << " at round " << c.round;
        ASSERT_EQ(losses.seen.size(), c.loses ? 1u : 0u) << c.rule << " at round " << c.round;
        if (c.loses)
        {
            EXPECT_EQ(losses.seen[0].m_Reason, CLostGameEvent::OutOfTowers);
        }
    }
}

// --- Lives ---

TEST(GameSideRules, DamageTakesLivesReportsThemAndLosesAtZero)
{
    const struct
    {
        bool tutorial;
        int livesAfter;
        size_t losses;
    } cases[] = {{false, 0, 1}, {true, 1, 0}};
    for (const auto& c : cases)
    {
        CGameSideWorld side;
        side.WriteMode({{"LoadTutorialScreens", c.tutorial}}, {{"Health", 3}});
        CEventRecorder<CLostGameEvent> losses;
        losses.Subscribe(&side.events);
        CGame& game = side.Build(CGame::Local);
        game.ApplyPlayerDamage(5, "test");
        EXPECT_EQ(side.Profile().m_Health, c.livesAfter);
        EXPECT_TRUE(game.m_bLivesLost);
        ASSERT_EQ(losses.seen.size(), c.losses);
        const auto reports = side.Sent(eNET_OpponentSyncRetrieved);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(CGameSideWorld::Read<SOpponentSyncRetrieved>(reports[0]).lives, c.livesAfter);
    }
}

TEST_F(GameSide, EscapedQuibsCostTheirRbeUntilTheGameEnds)
{
    world.WriteMode(nlohmann::json::object(), {{"Health", 10}});
    CGame& game = world.Build(CGame::Local);
    CQuib* quib = world.AddQuib(false, 3);
    world.events.SendEvent(std::make_unique<CQuibEscapedEvent>(quib));
    EXPECT_EQ(world.Profile().m_Health, 7);

    game.EndGame();
    world.events.SendEvent(std::make_unique<CQuibEscapedEvent>(quib));
    EXPECT_EQ(world.Profile().m_Health, 7);
    EXPECT_TRUE(world.Profile().m_bGameOver);
}

// Building an analytics record allocates, so the step only notes a life loss; the frame (or the
// match's end) sends it, with the values of the moment it happened.
TEST_F(GameSide, LifeLossesReachAnalyticsAtTheFrameOrTheEndNotInTheStep)
{
    CProfileAnalytics analytics;
    REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::Gameplay);
    world.WriteMode(nlohmann::json::object(), {{"Health", 10}});
    CGame& game = world.Build(CGame::Local);
    StartRound(3);
    CQuib* quib = world.AddQuib(false, 3);
    world.events.SendEvent(std::make_unique<CQuibEscapedEvent>(quib));
    StartRound(4);
    EXPECT_TRUE(analytics.Named("applyPlayerDamage").empty()) << "sent inside the step";

    game.SendHeldAnalytics();
    auto records = analytics.Named("applyPlayerDamage");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].pairs["amount"], "3");
    EXPECT_EQ(records[0].pairs["source"], "quib:" + std::to_string(quib->GetType()));
    EXPECT_EQ(records[0].pairs["round"], "3");
    EXPECT_EQ(records[0].pairs["livesBefore"], "10");
    EXPECT_EQ(records[0].pairs["livesAfter"], "7");
    game.SendHeldAnalytics();
    EXPECT_EQ(analytics.Named("applyPlayerDamage").size(), 1u) << "a record sent twice";

    game.ApplyPlayerDamage(2, "weaponTask");
    game.EndGame();
    records = analytics.Named("applyPlayerDamage");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].pairs["source"], "weaponTask");
    EXPECT_EQ(records[1].pairs["livesAfter"], "5");
}

TEST_F(GameSide, LifeDrainTicksUntilTheSideLoses)
{
    world.WriteLevel();
    world.WriteMode({{"LoseLivesTimer", 1}, {"LoseLivesGracePeriod", 0}, {"LoseLivesAmount", 2}}, {{"Health", 3}});
    CGame& game = world.Reset(CGame::Local);
    ASSERT_TRUE(game.IsDrainActive());
    world.AddQuib(false);

    world.Step(61);
    EXPECT_EQ(world.Profile().m_Health, 1);
    EXPECT_TRUE(lost.seen.empty());
    // Re-armed with the timer alone.
    EXPECT_GT(game.GetDrainTimer(), 0.95f);
    EXPECT_LE(game.GetDrainTimer(), 1.0f);

    world.Step(61);
    // The drain does not clamp the lives.
    EXPECT_EQ(world.Profile().m_Health, -1);
    EXPECT_TRUE(game.m_bPaused);
    ASSERT_EQ(lost.seen.size(), 1u);
    EXPECT_EQ(lost.seen[0].m_Reason, CLostGameEvent::OutOfLives);
    EXPECT_TRUE(world.Sent(eNET_OpponentSyncRetrieved).empty()) << "the opponent's copy drains by itself";
}

TEST(GameSideRules, ResetStartsTheRoundsBeforeTheSetUpsFirstRound)
{
    const struct
    {
        int startRound;
        int roundManager;
    } cases[] = {{0, 0}, {1, 0}, {7, 6}};
    for (const auto& c : cases)
    {
        CGameSideWorld side;
        side.WriteLevel();
        side.WriteMode({{"LoseLivesTimer", 10}, {"LoseLivesGracePeriod", 5}},
                       {{"StartRound", c.startRound}, {"RoundFiles", nlohmann::json::array({"Rounds/A.rounds"})}});
        CGame& game = side.Reset(CGame::Local);
        EXPECT_EQ(side.rounds.GetCurrentRound(), c.roundManager) << c.startRound;
        EXPECT_EQ(side.rounds.GetRoundHierarchy(), std::vector<std::string>{"Rounds/A.rounds"});
        EXPECT_TRUE(game.IsDrainActive());
        EXPECT_FLOAT_EQ(game.GetDrainTimer(), 15.0f);
        EXPECT_EQ(game.GetRegionBoundaries().size(), 1u);
        EXPECT_FALSE(game.m_bPaused);
    }
}

TEST_F(GameSide, CappedLivesStopAtTheHealthLimit)
{
    world.WriteMode({{"HealthLimit", 150}}, {{"Health", 149}});
    world.Build(CGame::Local);
    world.events.SendEvent(std::make_unique<CGiveLivesEvent>(true, 5));
    EXPECT_EQ(world.Profile().m_Health, 150);
    world.events.SendEvent(std::make_unique<CGiveLivesEvent>(false, 5));
    EXPECT_EQ(world.Profile().m_Health, 155);
    const auto reports = world.Sent(eNET_OpponentSyncRetrieved);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(CGameSideWorld::Read<SOpponentSyncRetrieved>(reports[1]).lives, 155);

    // Above the limit a capped gift gives nothing and takes nothing; a huge one does not wrap.
    world.events.SendEvent(std::make_unique<CGiveLivesEvent>(true, 5));
    EXPECT_EQ(world.Profile().m_Health, 155);
    world.events.SendEvent(std::make_unique<CGiveLivesEvent>(false, 2147483647));
    EXPECT_EQ(world.Profile().m_Health, 2147483647);
}

// --- Reports of towers ---

TEST_F(GameSide, BuiltTowerIsSeededFromTheClockWithItsChildren)
{
    world.Build(CGame::Local);
    g_ClockReading = 2147483647u;
    CGame::SetProcessClock(&ReadTestClock);
    CBaseTower tower;
    CBaseTower childA;
    CBaseTower childB;
    childA.m_pParentTower = &tower;
    childB.m_pParentTower = &tower;
    tower.m_ChildTowers = {&childA, &childB};
    tower.m_TowerType = 1u << 3;
    tower.m_TotalSpend = 350;

    world.events.SendEvent(std::make_unique<CTowerSpawnedEvent>(&tower));
    world.events.SendEvent(std::make_unique<CTowerSpawnedEvent>(&childA)); // has a parent: travels with it
    EXPECT_EQ(tower.m_RandomSeed, 1u);
    EXPECT_EQ(childA.m_RandomSeed, 1u);
    EXPECT_EQ(childB.m_RandomSeed, 1u);
    const auto built = world.Sent(eNET_OpponentBuiltATower);
    ASSERT_EQ(built.size(), 1u);
    const auto payload = CGameSideWorld::Read<SOpponentBuiltATower>(built[0]);
    EXPECT_EQ(payload.seed, 2147483647u);
    EXPECT_EQ(payload.towerId, tower.m_Id);
    EXPECT_EQ(payload.towerType, 1u << 3);
    EXPECT_EQ(payload.spend, 350u);
    EXPECT_EQ(payload.childTowerIds, (std::vector<uint32_t>{childA.m_Id, childB.m_Id}));
    // The stream form: the kind, id, type, position, seed, spend, three words of children, levels.
    EXPECT_EQ(built[0].bytes.size(), 4u + 4 + 8 + 4 + 4 + 4 + 4 + 4 + 8 + 2);

    // Each reported upgrade takes the seed one step of the generator.
    world.events.SendEvent(std::make_unique<CTowerUpgradedEvent>(&tower, 0, true));
    EXPECT_EQ(tower.m_RandomSeed, 48271u);
    world.events.SendEvent(std::make_unique<CTowerUpgradedEvent>(&tower, 1, false)); // not for the opponent
    world.events.SendEvent(std::make_unique<CTowerUpgradedEvent>(&tower, 0, true));
    EXPECT_EQ(tower.m_RandomSeed, 182605794u);
    EXPECT_EQ(childB.m_RandomSeed, 182605794u);
    const auto upgrades = world.Sent(eNET_OpponentUpgradedATower);
    ASSERT_EQ(upgrades.size(), 2u);
    EXPECT_EQ(upgrades[0].bytes.size(), 16u);
    EXPECT_EQ(CGameSideWorld::Read<SOpponentUpgradedATower>(upgrades[1]).seed, 182605794u);
}

TEST_F(GameSide, OnlyASaleIsReportedAsSold)
{
    world.Build(CGame::Local);
    CBaseTower sold;
    CBaseTower expired;
    world.events.SendEvent(std::make_unique<CTowerRemovedEvent>(&sold, true));
    world.events.SendEvent(std::make_unique<CTowerRemovedEvent>(&expired, false));
    const auto reports = world.Sent(eNET_OpponentSoldATower);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(CGameSideWorld::Read<SOpponentSoldATower>(reports[0]).towerId, sold.m_Id);
}

TEST_F(GameSide, InterfaceLocksNestAndNeverGoBelowZero)
{
    world.Build(CGame::Local);
    world.events.SendEvent(std::make_unique<CDisableUIFeatureEvent>(false, false, true));
    world.events.SendEvent(std::make_unique<CDisableUIFeatureEvent>(false, false, true));
    world.events.SendEvent(std::make_unique<CEnableUIFeatureEvent>(false, false, true));
    world.events.SendEvent(std::make_unique<CEnableUIFeatureEvent>(true, false, false));
    EXPECT_EQ(world.Profile().m_UIFeatureLocks, (std::array<int32_t, 3>{0, 0, 1}));
}

// --- Empty regions ---

TEST(GameRegions, BucketsNarrowAlongThePathAndEndAtItsLength)
{
    const CGame::tRegionBoundaries boundaries = CGame::CalculateRegionBoundaries(3720.64f);
    EXPECT_NEAR(boundaries[0], 84.49f, 0.01f);
    EXPECT_NEAR(boundaries[63], 3720.64f, 0.05f);
    EXPECT_NEAR(boundaries[63] - boundaries[62], 44.8f, 0.01f);
    for (size_t k = 1; k < boundaries.size(); ++k)
        EXPECT_GT(boundaries[k], boundaries[k - 1]);
}

TEST(GameRegions, BucketBitsKeepTheRecordedSignExtension)
{
    const struct
    {
        int bucket;
        uint64_t bits;
    } cases[] = {{0, 1u},           {8, 0x100u},
                 {30, 0x40000000u}, {31, 0xFFFFFFFF80000000ull},
                 {40, 0x100u},      {63, 0xFFFFFFFF80000000ull}};
    for (const auto& c : cases)
        EXPECT_EQ(SOpponentDeclaredEmptyRegions::GetBucketBits(c.bucket), c.bits) << c.bucket;
}

TEST_F(GameSide, DeclarationForAnotherMapIsDroppedWithAReport)
{
    CGame& game = world.Build(CGame::Remote);
    CQuib* quib = world.AddQuib(false);
    SOpponentDeclaredEmptyRegions declaration;
    declaration.masks = {0, 0}; // two paths; this copy loaded none
    CCaptureLog log;
    game.HandleDeclaredEmptyRegions(declaration);
    EXPECT_TRUE(log.HasLineContaining("Path count mismatch when trying to sync empty regions"));
    EXPECT_FALSE(quib->IsPopped());
}

// --- Controllers ---

TEST(GameController, BaseDoesNothingAndKeepsTheLastSide)
{
    CGameController controller;
    SGameTime time;
    controller.Process(time);
    controller.FixedProcess(time);
    controller.RegisterGlobalObservers(nullptr);
    EXPECT_EQ(controller.GetGame(), nullptr);

    CGame first(nullptr, CGame::Remote, nullptr);
    CGame second(nullptr, CGame::Remote, nullptr);
    controller.Initialise(&first);
    controller.Initialise(&second);
    EXPECT_EQ(controller.GetGame(), &second);
}

TEST(GameSideSetUp, ASideWhoseMapDoesNotLoadRefusesToStart)
{
    struct
    {
        const char* name;
        bool writeLevel;
        bool started;
    } cases[] = {{"the level is there", true, true}, {"no level files", false, false}};
    for (const auto& test : cases)
    {
        CGameSideWorld side;
        side.WriteMode(nlohmann::json::object(), {{"Health", 3}, {"StartRound", 1}});
        if (test.writeLevel)
            side.WriteLevel();
        side.game = std::make_unique<CGame>(side.pointers.get(), CGame::Local, &side.player);
        side.game->Init(&side.packet);
        CCaptureLog log;
        EXPECT_EQ(side.game->ResetGame(), test.started) << test.name;
        EXPECT_EQ(side.game->GetMap() != nullptr, test.started) << test.name << ": only a loaded map is published";
        EXPECT_EQ(log.HasLineContaining("cannot start"), !test.started) << test.name;

        // A side that did not start does not step when it is stepped all the same, and says so once.
        side.Step(3);
        const bool stepped = side.game->GetGameProfile() != nullptr && side.Profile().m_TimePlayed > 0.0;
        EXPECT_EQ(stepped, test.started) << test.name;
        const auto refusals = std::count_if(log.lines.begin(), log.lines.end(),
                                            [](const std::string& line)
                                            { return line.find("has no map and does not step") != std::string::npos; });
        EXPECT_EQ(refusals, test.started ? 0 : 1) << test.name;
    }
}

TEST(GameSideSetUp, TheSidesGameOwnsItsProfileAndLeavesOneItDidNotMakeAlone)
{
    CGameSideWorld side;
    side.WriteMode(nlohmann::json::object(), {{"Health", 3}, {"StartRound", 1}});
    side.WriteLevel();
    // A profile the bag showed before the side's game made its own is not the game's to delete.
    CGameProfile shown;
    side.pointers->m_pGameProfile = &shown;
    side.game = std::make_unique<CGame>(side.pointers.get(), CGame::Local, &side.player);
    side.game->Init(&side.packet);
    ASSERT_TRUE(side.game->ResetGame());
    const CGameProfile* own = side.game->GetGameProfile();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &shown);
    EXPECT_EQ(own->m_pGamePointers, side.pointers.get());

    // A second start replaces the game's own profile; once the game is gone the bag shows none.
    ASSERT_TRUE(side.game->ResetGame());
    EXPECT_NE(side.game->GetGameProfile(), nullptr);
    side.game.reset();
    EXPECT_EQ(side.pointers->m_pGameProfile, nullptr);
}
