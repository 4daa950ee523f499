// The end of a watched match: what the spectator hears, the view it counts, and a player's
// match that a stop of spectating leaves alone.

#include "tests/Game/Screens/Generic/Game/GameScreenEndFixture.h"

#include <memory>

namespace
{
// A watched recording of two named players, and the bank their views are counted in.
class GameScreenStopSpectating : public GameScreenEnd
{
protected:
    GameScreenStopSpectating()
    {
        Replays::Session::ResetForTests();
        world.bag.m_pBankData = &bank;
    }
    ~GameScreenStopSpectating() override
    {
        delete world.screen;
        world.screen = nullptr;
        world.bag.m_pBankData = nullptr;
        Replays::Session::ResetForTests();
    }
    CGameScreen* Watch()
    {
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket(CGameScreen::kNoLocalSide);
        packet.matchData.matchId = "watched-3";
        packet.players[0].stats.BRID = "player-a";
        packet.players[1].stats.BRID = "player-b";
        packet.spectateClients = std::make_shared<std::array<Replays::CSpectateClient, 2>>();
        for (Replays::CSpectateClient& client : *packet.spectateClients)
            client.SetSpectateMode(Replays::CSpectateClient::eSpectateMode_Replay);
        CGameScreen* screen = world.Open(packet);
        if (screen != nullptr)
            world.Frames(1);
        return screen;
    }
    int64_t Views(const char* player) const { return world.bag.m_pBankData->GetValue(player, "replay_stats", "views"); }

    CBankData bank{false};
};
} // namespace

TEST_F(GameScreenStopSpectating, AWatchedSideThatEndsTellsTheSpectatorWhoWonAndCountsOneView)
{
    struct SCase
    {
        const char* name;
        void (*end)(CGameScreen& screen);
        int winner;
        uint32_t kind;
    };
    const SCase cases[] = {
        {"side 1 died", [](CGameScreen& screen) { screen.HandleDied(1); }, 0, CStopSpectatingEvent::eEnd_SideDied},
        {"side 0 surrendered", [](CGameScreen& screen) { screen.HandleSurrendered(0, SOpponentSurrendered()); }, 1,
         CStopSpectatingEvent::eEnd_SideSurrendered},
        {"side 1 stayed away", [](CGameScreen& screen) { screen.HandleDisconnectGone(1); }, 0,
         CStopSpectatingEvent::eEnd_SideGone},
    };
    for (const SCase& row : cases)
    {
        analytics.events.clear();
        CBankData rowBank(false);
        world.bag.m_pBankData = &rowBank;
        CGameScreen* screen = Watch();
        ASSERT_NE(screen, nullptr) << row.name;
        CEventRecorder<CStopSpectatingEvent> stops(&world.events);
        CEventRecorder<CWonGameEvent> wins(&world.events);

        row.end(*screen);
        ASSERT_EQ(stops.seen.size(), 1u) << row.name;
        EXPECT_EQ(stops.seen[0].m_iWinningSide, row.winner) << row.name;
        EXPECT_EQ(stops.seen[0].m_Reason, row.kind) << row.name;
        EXPECT_TRUE(wins.seen.empty()) << row.name << ": a spectator wins nothing";
        EXPECT_TRUE(screen->IsViewCounted()) << row.name;
        EXPECT_EQ(Views("player-a"), 1) << row.name;
        EXPECT_EQ(Views("player-b"), 1) << row.name;
        EXPECT_TRUE(screen->GetSideGame(0)->m_bGameEnded && screen->GetSideGame(1)->m_bGameEnded) << row.name;
        EXPECT_TRUE(analytics.Named("LMOQuitMatch").empty()) << row.name << ": the spectator has not left";
        EXPECT_FALSE(screen->IsFinalised()) << row.name;
        delete world.screen;
        world.screen = nullptr;
        world.bag.m_pBankData = &bank;
    }
}

TEST_F(GameScreenStopSpectating, ASideThatDiesReportsBothRoundLimitLivesAndASurrenderNone)
{
    CGameScreen* screen = Watch();
    ASSERT_NE(screen, nullptr);
    CEventRecorder<CStopSpectatingEvent> stops(&world.events);
    screen->HandleDied(0);
    screen->HandleSurrendered(1, SOpponentSurrendered());
    ASSERT_EQ(stops.seen.size(), 2u);
    EXPECT_EQ(stops.seen[0].m_RoundLimitLives,
              (std::array<int, 2>{screen->GetRoundLimitLives(0), screen->GetRoundLimitLives(1)}));
    EXPECT_EQ(stops.seen[1].m_RoundLimitLives, (std::array<int, 2>{0, 0}));
    EXPECT_EQ(Views("player-a"), 1) << "one view however the match ends";
}

TEST_F(GameScreenStopSpectating, ASpectatorWhoLeavesEarlyCountsNoViewAndSaysSoOnTheWayOut)
{
    Replays::Session::uMatchesViewed = 4;
    CGameScreen* screen = Watch();
    ASSERT_NE(screen, nullptr);
    CEventManager::SendEvent(&world.events, std::make_unique<CStopSpectatingEvent>(
                                                CStopSpectatingEvent::eEnd_SpectatorLeft, "MainMenuScreen"));
    EXPECT_FALSE(screen->IsViewCounted());
    EXPECT_EQ(Views("player-a"), 0);
    const auto quit = analytics.Named("LMOQuitMatch");
    ASSERT_EQ(quit.size(), 1u);
    EXPECT_EQ(quit[0].pairs.at("matchID"), "watched-3");
    EXPECT_EQ(quit[0].pairs.at("viewedMatch"), "0");
    EXPECT_EQ(quit[0].pairs.at("finished"), "1") << "both games end before the report is made";
    EXPECT_EQ(quit[0].pairs.at("likedMatch"), "0");
    EXPECT_EQ(quit[0].pairs.at("type"), "replay");
    EXPECT_EQ(quit[0].pairs.at("sessionMatches"), "4");
    EXPECT_EQ(quit[0].destinations, 2u);
    EXPECT_TRUE(screen->GetSideGame(0)->m_bGameEnded) << "both games end on the way out";
}

TEST_F(GameScreenStopSpectating, ASpectatorWhoSawTheEndLeavesLaterWithTheViewCountedOnce)
{
    world.profile.LikedReplayMatchIDs.push_back("watched-3");
    CGameScreen* screen = Watch();
    ASSERT_NE(screen, nullptr);
    screen->HandleDied(1);
    CEventManager::SendEvent(&world.events,
                             std::make_unique<CStopSpectatingEvent>(CStopSpectatingEvent::eEnd_SpectatorLeft));
    EXPECT_EQ(Views("player-b"), 1);
    const auto quit = analytics.Named("LMOQuitMatch");
    ASSERT_EQ(quit.size(), 1u);
    EXPECT_EQ(quit[0].pairs.at("viewedMatch"), "1");
    EXPECT_EQ(quit[0].pairs.at("finished"), "1");
    EXPECT_EQ(quit[0].pairs.at("likedMatch"), "1");
}

TEST_F(GameScreenEnd, APlayerIgnoresStopSpectatingAndHearsASurrenderBeforeTheWin)
{
    CGameScreen* screen = Open(LivePacket());
    ASSERT_NE(screen, nullptr);
    CEventManager::SendEvent(&world.events,
                             std::make_unique<CStopSpectatingEvent>(CStopSpectatingEvent::eEnd_SpectatorLeft));
    EXPECT_TRUE(analytics.Named("LMOQuitMatch").empty());
    EXPECT_FALSE(screen->GetSideGame(0)->m_bGameEnded);

    SOpponentSurrendered surrendered;
    surrendered.reason = 2;
    screen->HandleSurrendered(1, surrendered);
    ASSERT_EQ(screen->GetPopupQueue().GetSize(), 2u);
    EXPECT_EQ(screen->GetPopupQueue().Top()->m_iPopupType, CPopupEvent::ePopup_OpponentSurrendered);
    EXPECT_TRUE(screen->IsFinalised());
}
