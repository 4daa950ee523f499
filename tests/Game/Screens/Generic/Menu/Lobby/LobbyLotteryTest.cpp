// The bonus-tower lottery: the spin once the chosen slots are complete, the paid stop and its
// timing, re-rolls and their limit, what is reported, and a lottery with nothing to offer.
#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Screens/Generic/Menu/Lobby/LoadoutRandomiser.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleTowerSelect.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/LobbyScreenWorld.h"

namespace
{
class LobbyLotteryTest : public ::testing::Test
{
protected:
    LobbyLotteryTest()
    {
        lobby.bag.m_pTowerFactory = &towers;
        lobby.profile.m_uEnergy = 10;
        lobby.Open(lobby.Record());
    }

    // The step over the lobby's own data, entered, with the rules as the test left them.
    CLobbyModule_TowerSelect& Step()
    {
        step = std::make_unique<CLobbyModule_TowerSelect>(CLobbyModule::LOBBY_STATE_LOADOUT,
                                                          CLobbyModule::LOBBY_STATE_START_GAME,
                                                          lobby.screen.GetModule()->GetData());
        EnterStep(*step);
        return *step;
    }
    // Fills the three chosen slots with the first three candidates.
    void FillChosenSlots()
    {
        for (int i = 0; i < 3; ++i)
            step->AddLoadoutTower(step->GetCandidateTowers().front(), true, true, true);
    }
    // Frames of 1/60 s until the lottery is idle again; the time it took.
    float RunUntilIdle()
    {
        SGameTime frame;
        frame.fDeltaTime = 1.0f / 60.0f;
        float elapsed = 0.0f;
        while ((step->GetLotteryTicks() >= 0 || step->GetLotteryTimer() >= 0.0f) && elapsed < 5.0f)
        {
            step->Process(frame);
            elapsed += frame.fDeltaTime;
        }
        return elapsed;
    }
    int64_t Bonus() { return lobby.Lobby().GetPlayerTower(0, CLobbyModule_TowerSelect::kBonusSlot); }
    void PressBonus()
    {
        CBaseButton press(nullptr, "Bonus", false);
        step->HandleButton(&press);
    }

    CTowerFactory towers;
    CLobbyScreenWorld lobby;
    std::unique_ptr<CLobbyModule_TowerSelect> step;
};

TEST_F(LobbyLotteryTest, APaidStopStoresABonusTowerAboutAFractionOfASecondLaterAndOffersAReRoll)
{
    lobby.Rules().UseTimer = false;
    Step();
    EXPECT_LT(step->GetLotteryTimer(), 0.0f);
    FillChosenSlots();
    EXPECT_GE(step->GetLotteryTimer(), 0.0f) << "the third chosen tower starts the spin";
    EXPECT_EQ(Bonus(), 0);

    // Without the energy the spin goes on and nothing is counted.
    lobby.profile.m_uEnergy = 0;
    PressBonus();
    EXPECT_EQ(lobby.Lobby().lotteryRolls, 0);
    EXPECT_EQ(step->GetLotteryTicks(), -1);
    lobby.profile.m_uEnergy = 10;

    PressBonus();
    EXPECT_EQ(lobby.profile.m_uEnergy, 9u);
    EXPECT_EQ(lobby.Lobby().lotteryRolls, 1);
    EXPECT_TRUE(step->IsLoadoutLocked());
    EXPECT_EQ(step->GetLotteryTicks(), 5);
    const float took = RunUntilIdle();
    EXPECT_GT(took, 0.75f);
    EXPECT_LT(took, 1.0f);
    ASSERT_NE(Bonus(), 0);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_NE(lobby.Lobby().GetPlayerTower(0, slot), Bonus()) << slot;
    EXPECT_EQ(step->GetBonusCaption(), "Re-roll?");
    EXPECT_EQ(step->GetLotteryCostShown(), 3);
    EXPECT_TRUE(step->IsBonusButtonEnabled());
}

TEST_F(LobbyLotteryTest, AFirstStopReportsNoPreviousTowerAndAReRollTheOneItReplaces)
{
    lobby.Rules().UseTimer = false;
    Step();
    FillChosenSlots();
    PressBonus();
    RunUntilIdle();
    const auto first = static_cast<uint64_t>(Bonus());
    ASSERT_NE(first, 0u);
    PressBonus();
    EXPECT_EQ(lobby.profile.m_uEnergy, 10u - 1u - 3u);
    RunUntilIdle();
    EXPECT_NE(static_cast<uint64_t>(Bonus()), first) << "a re-roll never gives back the tower it replaced";
    ASSERT_EQ(lobby.analytics.Count("rollBonusTower"), 2u);
    EXPECT_EQ(lobby.analytics.PairsOf("rollBonusTower")[0].at("previous"), "NONE");
    EXPECT_EQ(lobby.analytics.PairsOf("rollBonusTower")[0].at("energyCost"), "1");
    EXPECT_EQ(lobby.analytics.PairsOf("rollBonusTower")[1].at("previous"), towers.FlagToString(0, first));
    EXPECT_EQ(lobby.analytics.PairsOf("rollBonusTower")[1].at("useCount"), "2");
}

TEST_F(LobbyLotteryTest, OneRollAllowedDisablesTheBonusButtonAfterTheFirstStop)
{
    lobby.Rules().UseTimer = false;
    lobby.Rules().MaxLotteryRolls = 1;
    Step();
    FillChosenSlots();
    PressBonus();
    RunUntilIdle();
    EXPECT_NE(Bonus(), 0);
    EXPECT_FALSE(step->IsBonusButtonEnabled());
    EXPECT_FALSE(step->IsBonusCaptionVisible());
    EXPECT_FALSE(step->IsLotteryCostVisible());
    PressBonus();
    EXPECT_EQ(lobby.Lobby().lotteryRolls, 1);
}

TEST_F(LobbyLotteryTest, AnAllowedListOfExactlyThreeTowersLocksTheLottery)
{
    const std::vector<uint64_t> all = LobbyTowers::SelectableTypes();
    uint64_t barred = 0;
    for (size_t i = 3; i < all.size(); ++i)
        barred |= all[i];
    lobby.Rules().LockedTowers = barred;
    Step();
    EXPECT_EQ(step->GetAllowedTowers().size(), 3u);
    FillChosenSlots();
    EXPECT_FALSE(step->IsLotteryAvailable());
    EXPECT_LT(step->GetLotteryTimer(), 0.0f);
    EXPECT_FALSE(step->IsBonusButtonEnabled());
    EXPECT_TRUE(step->IsSlotFixed(CLobbyModule_TowerSelect::kBonusSlot));
}

TEST_F(LobbyLotteryTest, ASharedBonusTowerIsDrawnByTheHostAndAwaitedByTheGuestWithADeadline)
{
    lobby.Rules().UseTimer = false;
    lobby.Rules().ShouldForceSameLastTower = true;
    Step();
    FillChosenSlots();
    EXPECT_LT(step->GetLotteryTimer(), 0.0f) << "a shared bonus never spins locally";
    SGameTime frame;
    frame.fDeltaTime = 0.1f;
    step->Process(frame);
    EXPECT_NE(Bonus(), 0);
    EXPECT_EQ(lobby.link.Sent(eNET_SharedBonusTowerRollComplete), 1);
}

TEST(LobbyLotteryGuestTest, AGuestWhoseSharedBonusNeverArrivesDrawsItsOwnAtTheDeadline)
{
    CLobbyScreenWorld lobby;
    lobby.Open(lobby.Record(0)); // the local player joins: the host is the opponent
    lobby.Rules().UseTimer = false;
    lobby.Rules().ShouldForceSameLastTower = true;
    CLobbyModule_TowerSelect step(CLobbyModule::LOBBY_STATE_LOADOUT, CLobbyModule::LOBBY_STATE_START_GAME,
                                  lobby.screen.GetModule()->GetData());
    EnterStep(step);
    for (int i = 0; i < 3; ++i)
        step.AddLoadoutTower(step.GetCandidateTowers().front(), true, true, true);
    SGameTime frame;
    frame.fDeltaTime = 0.5f;
    const int frames = static_cast<int>(CLobbyModule_TowerSelect::kSharedBonusWaitSeconds / 0.5f);
    for (int i = 0; i < frames - 1; ++i)
        step.Process(frame);
    EXPECT_EQ(lobby.Lobby().GetPlayerTower(1, 3), 0);
    step.Process(frame);
    step.Process(frame);
    EXPECT_NE(lobby.Lobby().GetPlayerTower(1, 3), 0);
}
} // namespace
