// How a played match ends: the lost and won events, the relay's "PD" and its answer, the
// deadline when no answer comes, and what the end tells matchmaking, the tournament, the ads and
// the analytics.

#include "tests/Game/Screens/Generic/Game/GameScreenEndFixture.h"

#include <memory>

TEST_F(GameScreenEnd, ALiveDefeatSendsOnePDAndIsFinishedOnlyByTheRelaysConfirmation)
{
    CGameScreen* screen = Open(LivePacket());
    ASSERT_NE(screen, nullptr);

    SendLost(CLostGameEvent::OutOfLives);
    SendLost(CLostGameEvent::OutOfLives);
    const SQueuedDefeats sent = TakeDefeats(queue);
    EXPECT_EQ(sent.count, 1u);
    EXPECT_EQ(sent.last.GetBuffer(), (std::vector<unsigned char>{2, 0, 0, 0, 'P', 'D', 3, 1}));
    EXPECT_TRUE(screen->IsDefeatPending());
    EXPECT_FALSE(screen->IsFinalised());
    EXPECT_TRUE(screen->GetPopupQueue().IsEmpty());
    EXPECT_EQ(screen->GetRewardsPaid(), 0u);
    EXPECT_TRUE(analytics.Named("endGame").empty());
    EXPECT_TRUE(world.Profile(0) != nullptr && screen->GetSideGame(0)->m_bGameEnded);

    RelayAnswers(CPlayerDefeatedMessage::eDefeated, true);
    EXPECT_TRUE(screen->IsFinalised());
    EXPECT_FALSE(screen->IsDefeatPending());
    EXPECT_EQ(screen->GetRewardsPaid(), 1u);
    ASSERT_EQ(screen->GetPopupQueue().GetSize(), 1u);
    EXPECT_EQ(screen->GetPopupQueue().Top()->m_iPopupType, CPopupEvent::ePopup_Lost);
    const auto ends = analytics.Named("endGame");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].pairs.at("won_game"), "0");
    EXPECT_EQ(ends[0].pairs.at("end_reason"), "OutOfLives");
    EXPECT_EQ(ends[0].pairs.at("match_id"), "match-7");
    EXPECT_EQ(ends[0].pairs.at("opponent"), "opponent-id");
    EXPECT_EQ(ends[0].destinations, 2u);
    EXPECT_EQ(TakeDefeats(queue).count, 0u) << "the confirmation is not reported back";
}

TEST_F(GameScreenEnd, EachLossReasonSendsItsPDOrNone)
{
    struct SCase
    {
        const char* what;
        int reason;
        int defeatByte; // -1: no "PD", the loss is final at once
    };
    const SCase cases[] = {
        {"out of lives", CLostGameEvent::OutOfLives, 3},    {"out of towers", CLostGameEvent::OutOfTowers, 3},
        {"surrendered", CLostGameEvent::Quit, 2},           {"round limit", CLostGameEvent::RoundLimit, 3},
        {"disconnected", CLostGameEvent::Disconnected, -1},
    };
    for (const SCase& row : cases)
    {
        CGameScreen* screen = Open(LivePacket());
        ASSERT_NE(screen, nullptr);
        SendLost(row.reason);
        const SQueuedDefeats sent = TakeDefeats(queue);
        if (row.defeatByte < 0)
        {
            EXPECT_EQ(sent.count, 0u) << row.what;
            EXPECT_TRUE(screen->IsFinalised()) << row.what;
            EXPECT_EQ(screen->GetPopupQueue().GetSize(), 1u) << row.what;
            continue;
        }
        ASSERT_EQ(sent.count, 1u) << row.what;
        EXPECT_EQ(sent.last.m_Reason, row.defeatByte) << row.what;
        EXPECT_TRUE(sent.last.m_bFlag) << row.what;
        EXPECT_FALSE(screen->IsFinalised()) << row.what;
    }
}

TEST_F(GameScreenEnd, ADefeatTheRelayNeverAnswersEndsTheMatchAfterTheDeadline)
{
    CGameScreen* screen = Open(LivePacket());
    ASSERT_NE(screen, nullptr);
    SendLost(CLostGameEvent::OutOfTowers);
    CCaptureLog log;

    // A frame short of the deadline the match still waits.
    const int frames = static_cast<int>(CGameScreen::kDefeatConfirmDeadline * 60.0f);
    world.Frames(frames - 2);
    EXPECT_TRUE(screen->IsDefeatPending());
    EXPECT_FALSE(screen->IsFinalised());

    world.Frames(4);
    EXPECT_FALSE(screen->IsDefeatPending());
    EXPECT_TRUE(screen->IsFinalised());
    EXPECT_EQ(screen->GetRewardsPaid(), 1u);
    EXPECT_TRUE(log.HasLineContaining("did not confirm the defeat"));
    const auto ends = analytics.Named("endGame");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].pairs.at("end_reason"), "OutOfTowers");

    // A late answer changes nothing.
    RelayAnswers(CPlayerDefeatedMessage::eDefeated, true);
    EXPECT_EQ(screen->GetRewardsPaid(), 1u);
    EXPECT_EQ(analytics.Named("endGame").size(), 1u);
}

TEST_F(GameScreenEnd, AnOpponentOutOfLivesThatNeverConcedesHasTheWinClaimedWithoutLeaving)
{
    const int grace = static_cast<int>(CMatchOutcome::kWinClaimGrace * 60.0f);
    struct SCase
    {
        const char* what;
        bool concedesInTime; // the relay passes the opponent's own "PD" within the grace
        bool lostFirst;      // our own defeat came before the opponent's lives ran out
        bool livesComeBack;  // the opponent's lives stand at none for a moment only
        bool claims;
    };
    const SCase cases[] = {
        {"the opponent never concedes", false, false, false, true},
        {"the opponent concedes within the grace", true, false, false, false},
        {"our own defeat came first", false, true, false, false},
        {"the opponent's lives came back", false, false, true, false},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        CGameScreen* screen = Open(LivePacket());
        ASSERT_NE(screen, nullptr);
        CGameProfile* opponent = world.Profile(1);
        ASSERT_NE(opponent, nullptr);
        // While the opponent has lives nothing is claimed.
        world.Frames(grace + 30);
        EXPECT_EQ(TakeDefeats(queue).count, 0u);
        if (row.lostFirst)
        {
            SendLost(CLostGameEvent::OutOfLives);
            (void)TakeDefeats(queue);
        }

        CCaptureLog log;
        opponent->m_Health = 0;
        world.Frames(grace - 10);
        EXPECT_EQ(TakeDefeats(queue).count, 0u) << "the opponent's own \"PD\" has its grace";
        if (row.concedesInTime)
            RelayAnswers(CPlayerDefeatedMessage::eDefeated, false);
        if (row.livesComeBack)
        {
            opponent->m_Health = 4;
            world.Frames(1);
            opponent->m_Health = 0;
        }
        world.Frames(20);
        const SQueuedDefeats sent = TakeDefeats(queue);
        if (!row.claims)
        {
            EXPECT_EQ(sent.count, 0u);
            continue;
        }
        // One claim: a "PD" of the opponent's defeat, and the match still open on this screen.
        ASSERT_EQ(sent.count, 1u);
        EXPECT_EQ(sent.last.GetBuffer(), (std::vector<unsigned char>{2, 0, 0, 0, 'P', 'D', 3, 0}));
        EXPECT_TRUE(log.HasLineContaining("the win is claimed from the relay"));
        EXPECT_FALSE(screen->IsFinalised());
        world.Frames(2 * grace);
        EXPECT_EQ(TakeDefeats(queue).count, 0u) << "the win is claimed once";

        // The relay's answer is the win.
        RelayAnswers(CPlayerDefeatedMessage::eDefeated, false);
        EXPECT_TRUE(screen->IsFinalised());
        EXPECT_TRUE(screen->HasWon());
        EXPECT_EQ(screen->GetRewardsPaid(), 1u);
    }
}

TEST_F(GameScreenEnd, TheFirstResultIsPaidOnceWhateverFollows)
{
    struct SCase
    {
        const char* what;
        std::vector<bool> wonInOrder; // true a won event, false a lost one (offline: final at once)
        bool won;
    };
    const SCase cases[] = {
        {"won twice", {true, true}, true},
        {"won, then lost", {true, false}, true},
        {"lost, then won", {false, true}, false},
        {"lost twice", {false, false}, false},
    };
    for (const SCase& row : cases)
    {
        CGameScreen* screen = Open(CGameScreenWorld::OfflinePacket());
        ASSERT_NE(screen, nullptr);
        analytics.events.clear();
        for (bool won : row.wonInOrder)
        {
            if (won)
                CEventManager::SendEvent(&world.events,
                                         std::make_unique<CWonGameEvent>(0, 0, CWonGameEvent::OpponentLost));
            else
                SendLost(CLostGameEvent::OutOfLives);
        }
        EXPECT_EQ(screen->GetRewardsPaid(), 1u) << row.what;
        EXPECT_EQ(screen->HasWon(), row.won) << row.what;
        EXPECT_EQ(screen->GetPopupQueue().GetSize(), 1u) << row.what;
        EXPECT_EQ(analytics.Named("endGame").size(), 1u) << row.what;
        EXPECT_EQ(screen->GetPacket().rematchWins + screen->GetPacket().rematchLosses, 1u) << row.what;
    }
}

TEST_F(GameScreenEnd, AWinWhileTheDefeatWaitsForTheRelayIsIgnored)
{
    CGameScreen* screen = Open(LivePacket());
    ASSERT_NE(screen, nullptr);
    SendLost(CLostGameEvent::Quit);
    CEventManager::SendEvent(&world.events, std::make_unique<CWonGameEvent>(0, 0, CWonGameEvent::OpponentSurrendered));
    EXPECT_FALSE(screen->IsFinalised());
    EXPECT_EQ(screen->GetRewardsPaid(), 0u);
    RelayAnswers(CPlayerDefeatedMessage::eSurrendered, true);
    EXPECT_TRUE(screen->IsFinalised());
    EXPECT_FALSE(screen->HasWon());
    EXPECT_EQ(screen->GetRewardsPaid(), 1u);
}

TEST_F(GameScreenEnd, TheRelaysWordOfTheOpponentsDefeatWinsOverOurDefeatStillWaiting)
{
    // Both sides fell within one trip to the relay; the opponent's "PD" reached it first, so it
    // forwards that defeat before it answers ours, and both programs must show its verdict.
    struct SCase
    {
        const char* what;
        CPlayerDefeatedMessage::eReason opponent;
    };
    const SCase cases[] = {{"the opponent ran out of lives", CPlayerDefeatedMessage::eDefeated},
                           {"the opponent surrendered", CPlayerDefeatedMessage::eSurrendered}};
    for (const SCase& row : cases)
    {
        CGameScreen* screen = Open(LivePacket());
        ASSERT_NE(screen, nullptr);
        analytics.events.clear();
        SendLost(CLostGameEvent::OutOfLives);
        ASSERT_TRUE(screen->IsDefeatPending()) << row.what;

        RelayAnswers(row.opponent, false);
        EXPECT_TRUE(screen->IsFinalised()) << row.what;
        EXPECT_TRUE(screen->HasWon()) << row.what;
        EXPECT_FALSE(screen->IsDefeatPending()) << row.what;

        // Its answer to our own "PD" comes after and changes nothing.
        RelayAnswers(CPlayerDefeatedMessage::eDefeated, true);
        EXPECT_TRUE(screen->HasWon()) << row.what;
        EXPECT_EQ(screen->GetRewardsPaid(), 1u) << row.what;
        const auto ends = analytics.Named("endGame");
        ASSERT_EQ(ends.size(), 1u) << row.what;
        EXPECT_EQ(ends[0].pairs.at("won_game"), "1") << row.what;
        (void)TakeDefeats(queue);
    }
}

TEST_F(GameScreenEnd, TutorialsAndTheSandboxReportTheirOwnWay)
{
    struct SCase
    {
        const char* what;
        JSONObject rules;
        bool won;
        size_t popups;
        const char* event;
        unsigned destinations; // 0: not reported at all
    };
    const SCase cases[] = {
        // The tutorial's overlay asks for its last tip when the tutorial is won.
        {"tutorial win", {{"Rules", {{"LoadTutorialScreens", true}}}}, true, 1, "playedTutorial", 18},
        {"tutorial defeat", {{"Rules", {{"LoadTutorialScreens", true}}}}, false, 0, "playedTutorial", 18},
        // The sandbox turned the match's analytics off when it began: its end is not reported.
        {"sandbox defeat", {{"Rules", {{"SandboxGame", 1}}}}, false, 0, "endGame", 0},
        {"sandbox win", {{"Rules", {{"SandboxGame", 1}}}}, true, 1, "endGame", 0},
        {"ordinary win", {}, true, 1, "endGame", 2},
    };
    for (const SCase& row : cases)
    {
        CGameScreen* screen = Open(CGameScreenWorld::OfflinePacket(), row.rules);
        ASSERT_NE(screen, nullptr);
        analytics.events.clear();
        if (row.won)
            CEventManager::SendEvent(&world.events, std::make_unique<CWonGameEvent>(0, 0, CWonGameEvent::OpponentLost));
        else
            SendLost(CLostGameEvent::Quit);
        EXPECT_EQ(screen->GetPopupQueue().GetSize(), row.popups) << row.what;
        const auto reported = analytics.Named(row.event);
        if (row.destinations == 0)
        {
            EXPECT_TRUE(reported.empty()) << row.what;
            // Leaving the sandbox turns the analytics back on for the next match.
            screen->Uninit();
            continue;
        }
        ASSERT_EQ(reported.size(), 1u) << row.what;
        EXPECT_EQ(reported[0].destinations, row.destinations) << row.what;
        const bool tutorial = std::string(row.event) == "playedTutorial";
        EXPECT_EQ(analytics.Named(tutorial ? "endGame" : "playedTutorial").size(), 0u) << row.what;
        if (tutorial)
        {
            EXPECT_EQ(reported[0].pairs.at("completed"), row.won ? "1" : "0") << row.what;
        }
    }
}

TEST_F(GameScreenEnd, ATournamentMatchTellsTheRelayItIsFinished)
{
    SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
    packet.tournament.id = "cup";
    CGameScreen* screen = Open(packet);
    ASSERT_NE(screen, nullptr);
    CEventManager::SendEvent(&world.events, std::make_unique<CWonGameEvent>(0, 0, CWonGameEvent::OpponentLost));
    LegacyNet::CGameFinishedMessage finished(true);
    const size_t before = queue.PendingSendMessageCount();
    queue.FilterSendQueue(&finished);
    EXPECT_EQ(before - queue.PendingSendMessageCount(), 1u);
    EXPECT_EQ(finished.GetBuffer(), (std::vector<unsigned char>{3, 0, 0, 0, 'F', 'I', 'N', 0}));
}

namespace
{
// The matches matchmaking is told are finished.
class CFinishedMatches : public CObserver<MatchmakingEvents::CFinishedMatchEvent>
{
public:
    explicit CFinishedMatches(CEventManager* events) { Subscribe(events); }
    void HandleEvent(MatchmakingEvents::CFinishedMatchEvent* event, bool& /*handled*/) override
    {
        finished.push_back({event->m_Match.m_MatchID, event->m_bMatchFinished});
    }
    std::vector<std::pair<std::string, bool>> finished;
};
} // namespace

TEST_F(GameScreenEnd, TheEndOfAMatchTellsMatchmakingTheAdSchedulerAndAnalyticsTheConnectionStates)
{
    C_AdHandler ads(&world.bag);
    world.bag.m_pAdHandler = &ads;
    CFinishedMatches matchmaking(&world.events);
    world.tracker.Connected("joined");
    world.tracker.OpponentDisconnected("lost");
    struct SCase
    {
        const char* name;
        bool won;
    };
    for (const SCase row : {SCase{"a win", true}, SCase{"a defeat", false}})
    {
        matchmaking.finished.clear();
        analytics.events.clear();
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
        packet.matchData.matchId = "match-9";
        const uint32_t endedBefore = ads.GetGamesEnded();
        ASSERT_NE(Open(packet), nullptr) << row.name;
        if (row.won)
            CEventManager::SendEvent(&world.events, std::make_unique<CWonGameEvent>(0, 0, CWonGameEvent::OpponentLost));
        else
            SendLost(CLostGameEvent::OutOfLives);

        ASSERT_EQ(matchmaking.finished.size(), 1u) << row.name;
        EXPECT_EQ(matchmaking.finished[0], std::make_pair(std::string("match-9"), true)) << row.name;
        EXPECT_EQ(ads.GetGamesEnded(), endedBefore + 1) << row.name;
        const auto ended = analytics.Named("endGame");
        ASSERT_EQ(ended.size(), 1u) << row.name;
        EXPECT_EQ(ended[0].pairs.at("connection_state"), "1") << row.name;
        EXPECT_EQ(ended[0].pairs.at("opponent_state"), "2") << row.name;
        EXPECT_EQ(ended[0].pairs.at("match_id"), "match-9") << row.name << ": no staging cluster, no prefix";
    }
    world.bag.m_pAdHandler = nullptr;
}

TEST(GameScreenEndHooks, ATutorialIsNoMatchBetweenAdsAndTournamentReportsNeedATournament)
{
    C_AdHandler ads(nullptr);
    ads.GameEnded(true, true);
    EXPECT_EQ(ads.GetGamesEnded(), 0u);
    ads.GameEnded(false, false);
    EXPECT_EQ(ads.GetGamesEnded(), 1u);

    // The reports go out on a signed-in session; the services are not set up here, so they fail
    // at once and are reported to nobody.
    BRManager::ResetForTests();
    BRManager::GetManager()->GetSessionModule()->StoreAccessToken(
        BRAccessToken(BRMessageSession{"session-of-the-test", 4102444800000ull}));
    Tournament::STournamentData none;
    EXPECT_FALSE(Tournament::NotifyMapResult(nullptr, REACH_REACHABLE, none, "m", Tournament::kMapResultWon));
    Tournament::STournamentData bracket;
    bracket.id = "cup-1";
    EXPECT_TRUE(Tournament::NotifyMapResult(nullptr, REACH_REACHABLE, bracket, "m", Tournament::kMapResultLost));
    EXPECT_TRUE(Tournament::NotifyMapState(nullptr, REACH_NOT_REACHABLE, bracket, "m", Tournament::kMapStateFinished));
    BRManager::ResetForTests();
    EXPECT_FALSE(Tournament::NotifyMapResult(nullptr, REACH_REACHABLE, bracket, "m", Tournament::kMapResultLost))
        << "not signed in";
}

TEST_F(GameScreenEnd, OnlyADefeatInTheStagingClusterPrefixesTheMatchId)
{
    struct SCase
    {
        const char* name;
        bool won;
        eBRZelkServerCluster cluster;
        const char* matchId;
    };
    const SCase cases[] = {
        {"a defeat on staging", false, BRCLUSTER_STAGING, "s_match-5"},
        {"a win on staging", true, BRCLUSTER_STAGING, "match-5"},
        {"a defeat on live", false, BRCLUSTER_LIVE, "match-5"},
    };
    for (const SCase& row : cases)
    {
        BRManager::ResetForTests();
        BRSession::GetActiveSession()->Initialise(0, 0, "", nullptr, row.cluster, nullptr);
        analytics.events.clear();
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
        packet.matchData.matchId = "match-5";
        ASSERT_NE(Open(packet), nullptr) << row.name;
        if (row.won)
            CEventManager::SendEvent(&world.events, std::make_unique<CWonGameEvent>(0, 0, CWonGameEvent::OpponentLost));
        else
            SendLost(CLostGameEvent::OutOfLives);
        const auto ended = analytics.Named("endGame");
        ASSERT_EQ(ended.size(), 1u) << row.name;
        EXPECT_EQ(ended[0].pairs.at("match_id"), row.matchId) << row.name;
    }
    BRManager::ResetForTests();
}
