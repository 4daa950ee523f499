// The tower tutorial's overlay over a tutorial match: its services, its steps and its script.
#include "Game/Screens/Generic/Game/Tutorial/TutorialOverlayScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "Game/Events/LostGameEvent.h"
#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Events/RoundStartedEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Waves/QuibWave.h"
#include "Game/Objects/Waves/WaveInfo.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Screens/Generic/Game/PlacementScreen.h"
#include "Game/Screens/Generic/Game/Tutorial/BouncyArrow.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "tests/Game/Screens/Generic/Game/Tutorial/TutorialWorld.h"

namespace
{
class TutorialOverlay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(t.game, nullptr);
        ASSERT_NE(t.overlay, nullptr) << "a tutorial match loads the overlay over its HUD";
        ASSERT_NE(t.hud, nullptr);
        ASSERT_EQ(t.overlay->GetParent(), t.hud);
    }

    // Queues n waves of the send set on the opponent, as the player's sends do.
    void QueueSends(uint32_t sendSet, int n, bool camo = false)
    {
        SQuibSetInfo* set = t.world.quibSets.GetQuibSetInfo(sendSet);
        ASSERT_NE(set, nullptr);
        for (int i = 0; i < n; ++i)
            t.Opponent()->m_pRoundManager->SendQuibWave(100u + nextWave++, set, false, camo, false, false);
    }

    CTutorialWorld t;
    unsigned nextWave = 0;
};

// A tower placement screen that places nothing: the overlay adds its dead zones to it.
class CIdlePlacementScreen : public PlacementScreen
{
public:
    explicit CIdlePlacementScreen(CGameSystemPointers* pointers) : PlacementScreen("TowerPlacementScreen", pointers) {}
    void CancelPlacement() override { ++cancelled; }
    int cancelled = 0;
};
} // namespace

TEST_F(TutorialOverlay, ShowingTwiceLocksTheHudOnce)
{
    t.overlay->Show();
    t.overlay->Show();
    EXPECT_EQ(t.hud->GetBlockTowerSelectionCount(), 1);
    EXPECT_EQ(t.hud->GetBlockButtonSelectionCount(), 1);
    EXPECT_EQ(t.hud->m_sAllowedButton, "");
    EXPECT_EQ(t.hud->m_AllowedTower, 0u);
}

TEST_F(TutorialOverlay, UnlockingLowersOnlyTheNamedCountsAndSetsTheFilters)
{
    t.overlay->LockHud();
    t.overlay->UnlockHud(false, true, "Towers", 0);
    EXPECT_EQ(t.hud->GetBlockTowerSelectionCount(), 1);
    EXPECT_EQ(t.hud->GetBlockButtonSelectionCount(), 0);
    EXPECT_EQ(t.hud->m_sAllowedButton, "Towers");
    t.overlay->UnlockHud(true, false, "Quit", CTutorialOverlayScreen::kRodoDiridi);
    EXPECT_EQ(t.hud->GetBlockTowerSelectionCount(), 0);
    EXPECT_EQ(t.hud->m_AllowedTower, CTutorialOverlayScreen::kRodoDiridi);
}

TEST_F(TutorialOverlay, TheOpponentStartsWithFiftyLives)
{
    EXPECT_EQ(t.Opponent()->m_pGameProfile->m_Health, 50);
}

TEST_F(TutorialOverlay, MoneyIsToppedUpToExactlyTheAmount)
{
    struct SCase
    {
        double before;
        unsigned amount;
        double after;
    };
    for (const SCase& row : {SCase{100.0, 450, 450.0}, SCase{450.0, 450, 450.0}, SCase{900.5, 450, 900.5}})
    {
        t.Money()->SetMoney(row.before);
        t.overlay->EnsureHasMoney(row.amount);
        EXPECT_DOUBLE_EQ(t.Money()->GetMoney(), row.after) << row.before;
    }
}

TEST_F(TutorialOverlay, SendSpaceRemovesTheNewestQueuedWaves)
{
    struct SCase
    {
        int queued;
        std::vector<unsigned> left;
    };
    for (const SCase& row : {SCase{4, {100, 101}}, SCase{2, {100, 101}}})
    {
        t.Opponent()->m_pRoundManager->Clear();
        nextWave = 0;
        QueueSends(CTutorialOverlayScreen::kRedGroup1, row.queued);
        t.overlay->EnsureSendQuibSpace(3);
        std::vector<unsigned> left;
        for (const auto& wave : t.Opponent()->m_pRoundManager->GetSendQueue())
            left.push_back(wave->GetId());
        EXPECT_EQ(left, row.left) << row.queued << " queued";
    }
}

TEST_F(TutorialOverlay, EveryPopAsksForTipTwoWhichShowsOnlyWhileUnseen)
{
    t.world.events.SendEvent(std::make_unique<CQuibPoppedEvent>(nullptr, nullptr, true));
    EXPECT_TRUE(t.game->IsGamePaused()) << "an unseen tip pauses the match";
    t.game->ResumeGame();
    t.See({2});
    t.world.events.SendEvent(std::make_unique<CQuibPoppedEvent>(nullptr, nullptr, true));
    EXPECT_EQ(t.tips.asked, (std::vector<int>{2, 2}));
    EXPECT_FALSE(t.game->IsGamePaused()) << "a seen tip is not shown again";
}

TEST_F(TutorialOverlay, OnlyTheSecondEscapeAsksForTheLeakLesson)
{
    struct SCase
    {
        std::vector<int> seen;
        bool asks;
    };
    for (const SCase& row : {SCase{{12}, true}, SCase{{}, false}, SCase{{12, 13}, false}})
    {
        t.world.profile.TipsSeen = 0;
        for (int tip : row.seen)
            t.See({tip});
        CTutorialOverlayScreen::ResetOpponentLeakCount();
        t.tips.asked.clear();
        t.Opponent()->m_pEventManager->SendEvent(std::make_unique<CQuibEscapedEvent>(nullptr));
        EXPECT_FALSE(t.tips.Asked(13)) << "the first escape of the run never asks";
        t.Opponent()->m_pEventManager->SendEvent(std::make_unique<CQuibEscapedEvent>(nullptr));
        EXPECT_EQ(t.tips.Asked(13), row.asks) << row.seen.size();
    }
    EXPECT_EQ(CTutorialOverlayScreen::GetOpponentLeakCount(), 2);
}

TEST_F(TutorialOverlay, ARoundStartTestsOnlyTheFirstLessonStillUnseen)
{
    const unsigned red = SQuibSetInfo::CalculateUnlockRound(
        *t.world.bag.m_pGameRules, 0, t.world.quibSets.GetQuibSetInfo(CTutorialOverlayScreen::kRedGroup1)->UnlockRound);
    struct SCase
    {
        const char* what;
        std::vector<int> seen;
        int round;
        int asked; // -1: none
    };
    const SCase cases[] = {
        {"round 8 while the black lesson is pending", {10}, 8, -1},
        {"round 8 once the black lesson is seen", {10, 15}, 8, 18},
        {"the red send set's unlock round", {}, static_cast<int>(red), 10},
        {"another round", {}, static_cast<int>(red) + 1, -1},
        {"round 12 with everything before seen", {10, 15, 18, 19}, 12, 20},
    };
    for (const SCase& row : cases)
    {
        t.world.profile.TipsSeen = 0;
        for (int tip : row.seen)
            t.See({tip});
        t.tips.asked.clear();
        t.world.events.SendEvent(std::make_unique<CRoundStartedEvent>(row.round));
        if (row.asked < 0)
        {
            EXPECT_TRUE(t.tips.asked.empty()) << row.what;
        }
        else
        {
            EXPECT_EQ(t.tips.asked, (std::vector<int>{row.asked})) << row.what;
        }
    }
}

TEST_F(TutorialOverlay, ThreeQueuedSendsEndTheSendingStepFourDoNot)
{
    t.Step(8, true);
    t.Step(9, true);
    t.tips.asked.clear();
    // The opponent's queue as the round manager announces it.
    std::vector<std::unique_ptr<CQuibWave>> queue;
    SWaveInfo red;
    red.Type = 1;
    red.Count = 8;
    auto announce = [&]()
    {
        t.Opponent()->m_pEventManager->SendEvent(
            std::make_unique<CQuibWaveQueueChanged>(t.Opponent()->m_pRoundManager, &queue));
    };
    for (unsigned id = 1; id <= 4; ++id)
        queue.push_back(std::make_unique<CQuibWave>(id, red, t.Opponent(), nullptr));
    announce();
    EXPECT_TRUE(t.overlay->IsStepOn(9)) << "four queued waves do not end the step";
    EXPECT_TRUE(t.tips.asked.empty());

    queue.pop_back();
    announce();
    EXPECT_FALSE(t.overlay->IsStepOn(9));
    EXPECT_FALSE(t.overlay->IsStepOn(8));
    EXPECT_EQ(t.tips.asked, (std::vector<int>{11}));
    EXPECT_EQ(t.hud->GetBlockButtonSelectionCount(), 1);
}

TEST_F(TutorialOverlay, ClosingAnInformationTipOnlyResumes)
{
    for (int tip : {12, 18, 19, 20, 27})
    {
        t.game->PauseGame(false);
        const uint32_t steps = t.overlay->GetActiveSteps();
        t.tips.asked.clear();
        t.CloseTip(tip);
        EXPECT_FALSE(t.game->IsGamePaused()) << tip;
        EXPECT_TRUE(t.tips.asked.empty()) << tip;
        EXPECT_EQ(t.overlay->GetActiveSteps(), steps) << tip;
    }
    // Tip 5 is the one that leaves the match paused.
    t.game->PauseGame(false);
    t.CloseTip(5);
    EXPECT_TRUE(t.game->IsGamePaused());
}

TEST_F(TutorialOverlay, TheFirstTowerTipUnlocksTheTowersButtonAndPointsAtTheSpot)
{
    t.Money()->SetMoney(0.0);
    t.CloseTip(1);
    const unsigned cost = t.world.towers.GetTowerInfo(CTutorialOverlayScreen::kRodoDiridi)->baseCost;
    EXPECT_DOUBLE_EQ(t.Money()->GetMoney(), static_cast<double>(cost));
    EXPECT_EQ(t.hud->m_sAllowedButton, "Towers");
    EXPECT_EQ(t.hud->GetBlockButtonSelectionCount(), 0);
    EXPECT_EQ(t.hud->GetBlockTowerSelectionCount(), 1);
    EXPECT_EQ(t.overlay->GetActiveSteps(), 0x7u);
    ASSERT_NE(t.overlay->GetTowerPlacer(), nullptr);
    EXPECT_TRUE(t.overlay->GetTowerPlacer()->m_bVisible);
    const CVec2 centre = t.overlay->GetMapCentre();
    EXPECT_EQ(t.overlay->GetTowerPlacer()->GetXY().x, centre.x + 35.0f);
    EXPECT_EQ(t.overlay->GetTowerPlacer()->GetXY().y, centre.y + 60.0f);
    ASSERT_NE(t.overlay->GetArrow(1), nullptr);
    EXPECT_EQ(t.overlay->GetArrow(1)->GetAngle(), 90.0f);
}

TEST_F(TutorialOverlay, APlacementDuringAPlacementStepMayDropOnlyRoundThePlacer)
{
    auto* placement = new CIdlePlacementScreen(&t.world.bag);
    t.game->Load(placement, nullptr, -2.0f, {});
    const RectStruct map = t.world.bag.m_pMap->GetBounds();
    const CVec2 centre = t.overlay->GetMapCentre();

    t.Step(10, true);
    t.Step(26, true);
    const float x = centre.x + 30.0f;
    const float y = centre.y + 40.0f;
    const std::vector<RectStruct> window = {{map.minX, x - 10.0f, map.minY, map.maxY},
                                            {map.minX, map.maxX, map.minY, y - 10.0f},
                                            {map.minX, map.maxX, y + 10.0f, map.maxY},
                                            {x + 10.0f, map.maxX, map.minY, map.maxY}};
    ASSERT_EQ(placement->GetDeadZones().size(), 4u);
    for (size_t i = 0; i < window.size(); ++i)
    {
        EXPECT_EQ(placement->GetDeadZones()[i].minX, window[i].minX) << i;
        EXPECT_EQ(placement->GetDeadZones()[i].maxX, window[i].maxX) << i;
        EXPECT_EQ(placement->GetDeadZones()[i].minY, window[i].minY) << i;
        EXPECT_EQ(placement->GetDeadZones()[i].maxY, window[i].maxY) << i;
    }

    // With no placement step on, only the four spots are kept free.
    t.Step(10, false);
    t.Step(26, true);
    ASSERT_EQ(placement->GetDeadZones().size(), 8u);
    const RectStruct& bomb = placement->GetDeadZones()[6];
    EXPECT_EQ(bomb.minX, centre.x - 38.0f - 15.0f);
    EXPECT_EQ(bomb.maxX, centre.x - 38.0f + 15.0f);
    EXPECT_EQ(bomb.minY, centre.y - 15.0f);
    EXPECT_EQ(bomb.maxY, centre.y + 15.0f);
}

TEST_F(TutorialOverlay, ASecondStepOneMakesASecondArrowAndTheFirstStays)
{
    t.Step(1, true);
    CBouncyArrow* first = t.overlay->GetArrow(1);
    ASSERT_NE(first, nullptr);
    first->m_bVisible = false;
    t.Step(1, true);
    CBouncyArrow* second = t.overlay->GetArrow(1);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->GetParent(), t.overlay->GetRoot());
    EXPECT_FALSE(first->m_bVisible);
    EXPECT_TRUE(second->m_bVisible);
}

// The script turns off steps that point with an arrow and have no off work of their own (the
// tower list's, the send list's, the powers'): the arrow the step made is hidden and no fresh
// one is left pointing at a button the player may no longer use.
TEST_F(TutorialOverlay, AStepTurnedOffHidesItsArrowAndMakesNoOther)
{
    for (const int step : {1, 4, 5, 6, 9, 12, 13, 16, 17, 19, 20})
    {
        t.Step(step, true);
        CBouncyArrow* arrow = t.overlay->GetArrow(step);
        ASSERT_NE(arrow, nullptr) << "step " << step;
        arrow->m_bVisible = true;
        const size_t children = t.overlay->GetRoot()->GetChildren().size();
        t.Step(step, false);
        EXPECT_FALSE(t.overlay->IsStepOn(step)) << "step " << step;
        EXPECT_EQ(t.overlay->GetArrow(step), arrow) << "step " << step << " made a new arrow when turned off";
        EXPECT_EQ(t.overlay->GetRoot()->GetChildren().size(), children) << "step " << step;
        EXPECT_FALSE(arrow->m_bVisible) << "step " << step << " left its arrow showing";
    }
}

// The script's order at the first tower: the tower list's arrow is hidden, then steps 0, 1 and 2
// go off; nothing is left pointing at the list.
TEST_F(TutorialOverlay, TheFirstTowerLeavesNoArrowShowing)
{
    t.Step(2, true);
    t.Step(1, true);
    t.Step(0, true);
    t.Step(0, false);
    t.Step(1, false);
    t.Step(2, false);
    for (const CBasePositionableObject& child : t.overlay->GetRoot()->GetChildren())
    {
        if (dynamic_cast<const CBouncyArrow*>(&child) != nullptr)
        {
            EXPECT_FALSE(child.m_bVisible) << "an arrow still shows once the first tower's steps are off";
        }
    }
}

TEST_F(TutorialOverlay, StepTwentyOneOffWithoutItsArrowChangesNothing)
{
    t.Step(21, false);
    EXPECT_EQ(t.overlay->GetArrow(21), nullptr);
    EXPECT_EQ(t.overlay->GetActiveSteps(), 0u);
    t.Step(21, true);
    ASSERT_NE(t.overlay->GetArrow(21), nullptr);
    EXPECT_TRUE(t.overlay->GetArrow(21)->m_bVisible);
    t.Step(21, false);
    EXPECT_FALSE(t.overlay->GetArrow(21)->m_bVisible);
}

TEST_F(TutorialOverlay, TheTowerMenuClosingOnASideWithoutTowersDoesNothing)
{
    t.Step(3, true);
    t.Step(4, true);
    const uint32_t steps = t.overlay->GetActiveSteps();
    t.tips.asked.clear();
    t.Step(29, true);
    EXPECT_EQ(t.overlay->GetActiveSteps(), steps);
    EXPECT_TRUE(t.tips.asked.empty());
}

TEST_F(TutorialOverlay, WinningRecordsTheEndBeforeTheLastTipCloses)
{
    t.world.events.SendEvent(std::make_unique<CWonGameEvent>(0, 0, 0));
    EXPECT_TRUE(t.tips.Asked(25));
    EXPECT_NE(t.world.profile.TipsSeen & CTutorialOverlayScreen::kFinishedBit, 0);
    EXPECT_FALSE(t.Left());
    t.CloseTip(25);
    EXPECT_TRUE(t.Left());
}

TEST_F(TutorialOverlay, ASurrenderEndsTheTutorialAtOnceOtherLossesDoNot)
{
    t.world.events.SendEvent(std::make_unique<CLostGameEvent>(1));
    EXPECT_NE(t.world.profile.TipsSeen & CTutorialOverlayScreen::kFinishedBit, 0);
    EXPECT_FALSE(t.Left());
    t.world.events.SendEvent(std::make_unique<CLostGameEvent>(2));
    EXPECT_TRUE(t.Left());
}

// Where a new player goes from the tutorial: the shipped tutorial starts the next match, so one who
// finished it is sent into matchmaking for the new-player room, and one who quit it is not.
TEST(TutorialOverlayLeave, ANewPlayerWhoFinishesIsSentToTheNewPlayerRoomOneWhoQuitsToThePlainMenu)
{
    struct SCase
    {
        const char* what;
        bool surrender;
        int state;
        const char* menuScreen;
        const char* room;
    };
    const SCase cases[] = {
        {"the tutorial won and its last tip closed", false, 11, "ZelkMatchmakingScreen", "NewPlayerRoom"},
        {"the tutorial quit", true, 3, "", ""},
    };
    for (const SCase& row : cases)
    {
        CTutorialWorld t(CTutorialWorld::AsTheMenuStartsIt);
        ASSERT_NE(t.overlay, nullptr);
        CRoomDataList rooms;
        rooms.RebuildCache(nlohmann::json::parse(
                               R"([{"name": "NewPlayerRoom", "gameMode": "Arena", "roomTypes": ["NewPlayerGame"]}])"),
                           true);
        t.world.bag.m_pRoomDataList = &rooms;
        if (row.surrender)
        {
            t.world.events.SendEvent(std::make_unique<CLostGameEvent>(2));
        }
        else
        {
            t.world.events.SendEvent(std::make_unique<CWonGameEvent>(0, 0, 0));
            t.CloseTip(25);
        }
        const SMainMenuScreenData* menu = nullptr;
        std::string room;
        for (const CBaseScreen* child : t.root.GetChildren())
        {
            const auto* transition = dynamic_cast<const CTransitionScreen*>(child);
            if (transition != nullptr)
                menu = dynamic_cast<const SMainMenuScreenData*>(transition->GetNextScreenData());
        }
        ASSERT_NE(menu, nullptr) << row.what << ": the match did not leave for the menu";
        EXPECT_EQ(menu->m_eState, row.state) << row.what;
        EXPECT_EQ(menu->m_sScreenName, row.menuScreen) << row.what;
        bool newPlayerGame = false;
        if (const auto* matchmaking = dynamic_cast<const SMatchMakingScreenData*>(menu->m_pScreenData))
        {
            room = matchmaking->sRoomName;
            newPlayerGame = matchmaking->bNewPlayerGame;
        }
        EXPECT_EQ(room, row.room) << row.what;
        EXPECT_EQ(newPlayerGame, !row.surrender) << row.what << ": the new player's lobby is built offline";
        t.world.bag.m_pRoomDataList = nullptr;
    }
}

TEST_F(TutorialOverlay, TheFirstTipIsAskedForOnceTheMatchStarts)
{
    SGameTime time;
    time.fDeltaTime = 1.0f / 60.0f;
    t.overlay->Process(time);
    EXPECT_FALSE(t.tips.Asked(0));
    t.game->StartGame();
    t.overlay->Process(time);
    t.overlay->Process(time);
    EXPECT_EQ(t.tips.asked, (std::vector<int>{0}));
}

TEST_F(TutorialOverlay, NoObserverIsLeftOnceTheOverlayIsUnloaded)
{
    t.overlay->Uninit();
    t.tips.asked.clear();
    t.Step(21, true);
    t.world.events.SendEvent(std::make_unique<CQuibPoppedEvent>(nullptr, nullptr, true));
    t.Opponent()->m_pEventManager->SendEvent(std::make_unique<CQuibEscapedEvent>(nullptr));
    EXPECT_TRUE(t.tips.asked.empty());
    EXPECT_EQ(t.overlay->GetArrow(21), nullptr);
    EXPECT_EQ(CTutorialOverlayScreen::GetOpponentLeakCount(), 0);
}
