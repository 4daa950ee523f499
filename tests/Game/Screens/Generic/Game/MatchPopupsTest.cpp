// The popups of a match: the queue that shows the result, its order, and the end screen's record
// built from the popup and the match.

#include "tests/Game/Screens/Generic/Game/GameScreenEndFixture.h"

#include <memory>

TEST_F(GameScreenEnd, PopupsComeOutSmallestTypeFirstAndEqualTypesInTheOrderRaised)
{
    CGamePopupQueue popups;
    for (uint32_t tip : {7u, 3u, 9u, 1u})
        popups.Push(std::make_unique<CTipPopupEvent>(tip, std::vector<float>{}, nullptr));
    popups.Push(std::make_unique<CLostGameEvent>(CLostGameEvent::OutOfLives));
    popups.Push(std::make_unique<CWonGameEvent>(0, 0, 0));
    popups.Push(nullptr);
    std::vector<int> types;
    std::vector<uint32_t> tips;
    while (std::unique_ptr<CPopupEvent> popup = popups.Pop())
    {
        types.push_back(popup->m_iPopupType);
        if (const auto* tip = dynamic_cast<const CTipPopupEvent*>(popup.get()))
            tips.push_back(tip->m_uTipID);
    }
    EXPECT_EQ(types, (std::vector<int>{5, 6, 10, 10, 10, 10}));
    EXPECT_EQ(tips, (std::vector<uint32_t>{7, 3, 9, 1}));
}

TEST_F(GameScreenEnd, TheResultShowsBeforeATipOfTheSameFrameAndOnlyWhenTheHudIsFree)
{
    CGameScreen* screen = Open(CGameScreenWorld::OfflinePacket());
    ASSERT_NE(screen, nullptr);
    // Without the HUD the match loaded, so the queue can be seen waiting for one.
    if (CBaseScreen* own = screen->GetScreenRecursive("GameHudScreen"))
    {
        screen->RemoveScreen(own);
        own->Uninit();
        delete own;
    }
    world.Frames(1);
    // A tip the player has seen is dropped when its turn comes; the won popup goes first.
    CEventManager::SendEvent(&world.events, std::make_unique<CQueueGamePopup>(
                                                std::make_unique<CTipPopupEvent>(1, std::vector<float>(), nullptr)));
    CEventManager::SendEvent(&world.events, std::make_unique<CWonGameEvent>(0, 0, CWonGameEvent::OpponentLost));
    ASSERT_EQ(screen->GetPopupQueue().GetSize(), 2u);

    // No HUD, nothing shows.
    world.Frames(1);
    EXPECT_EQ(screen->GetPopupQueue().GetSize(), 2u);

    // A tower being placed holds the queue.
    CEndTestHud* hud = AddHud();
    auto* placing = new CQuibsBaseScreen("TowerPlacementScreen", &world.bag);
    screen->Load(placing, nullptr, -2.0f, {});
    world.Frames(3);
    EXPECT_EQ(screen->GetPopupQueue().GetSize(), 2u);
    EXPECT_EQ(hud->GetScreenRecursive("EndGameScreen"), nullptr);
    screen->RemoveScreen(placing);
    delete placing;

    // The won popup, and then nothing while it is open.
    world.Frames(1);
    auto* end = hud->GetScreenRecursive<CEndGameScreen>("EndGameScreen");
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->GetData().won);
    EXPECT_EQ(end->GetDepth(), -5.0f);
    world.Frames(3);
    EXPECT_EQ(screen->GetPopupQueue().GetSize(), 1u);
}

TEST_F(GameScreenEnd, TheEndScreenRecordComesFromThePopupAndTheMatch)
{
    SGameScreenPacket packet = LivePacket();
    CGameScreen* screen = Open(packet);
    ASSERT_NE(screen, nullptr);
    world.Profile(0)->m_Health = 12;
    world.Profile(1)->m_Health = 40;

    CLostGameEvent lost(CLostGameEvent::Disconnected, "TournamentScreen");
    lost.m_uMedallions = 3;
    lost.m_uBattlePoints = 25;
    const SEndGameScreenData defeat = screen->BuildEndGameScreenData(lost);
    EXPECT_FALSE(defeat.won);
    EXPECT_TRUE(defeat.liveMatch);
    EXPECT_TRUE(defeat.returnToTournament);
    EXPECT_FALSE(defeat.normalEnd);
    EXPECT_EQ(defeat.medallionsEarned, 3u);
    EXPECT_EQ(defeat.battlePointsEarned, 25u);
    EXPECT_EQ(defeat.loserLives, 12u);
    EXPECT_EQ(defeat.winnerLives, 40u);
    EXPECT_EQ(defeat.opponent.stats.Name, "Brannock");
    EXPECT_EQ(defeat.matchId, "match-7");
    EXPECT_FALSE(defeat.roundLimitReached);

    const SEndGameScreenData win = screen->BuildEndGameScreenData(CWonGameEvent(4, 9, CWonGameEvent::OpponentLost));
    EXPECT_TRUE(win.won);
    EXPECT_TRUE(win.normalEnd);
    EXPECT_FALSE(win.returnToTournament);
    EXPECT_EQ(win.medallionsEarned, 4u);
    EXPECT_EQ(win.battlePointsEarned, 9u);
    EXPECT_EQ(win.loserLives, 40u);
    EXPECT_EQ(win.winnerLives, 12u);
}

TEST(GamePopupQueueRules, RemovingOneTypeKeepsTheOthersInTheirOrder)
{
    CGamePopupQueue queue;
    queue.Push(std::make_unique<CTipPopupEvent>(7, std::vector<float>{}, nullptr));
    queue.Push(std::make_unique<CDisconnectGameEvent>());
    queue.Push(std::make_unique<CTipPopupEvent>(3, std::vector<float>{}, nullptr));
    queue.Push(std::make_unique<CDisconnectGameEvent>());
    EXPECT_TRUE(queue.Contains(CPopupEvent::ePopup_Disconnect));

    queue.RemoveType(CPopupEvent::ePopup_Disconnect);
    EXPECT_FALSE(queue.Contains(CPopupEvent::ePopup_Disconnect));
    std::vector<uint32_t> tips;
    while (std::unique_ptr<CPopupEvent> popup = queue.Pop())
    {
        const auto* tip = dynamic_cast<const CTipPopupEvent*>(popup.get());
        ASSERT_NE(tip, nullptr);
        tips.push_back(tip->m_uTipID);
    }
    EXPECT_EQ(tips, (std::vector<uint32_t>{7, 3}));
}
