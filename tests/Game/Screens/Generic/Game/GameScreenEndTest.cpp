// The end of a match on the in-game screen: the lost and won events, the relay's "PD" and its
// answer, the deadline when no answer comes, the analytics, the popup queue that shows the result,
// the ways out of the match and its tear-down.
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BuildInfo.h"
#include "Framework/NewFramework/Analytics/IAnalytics.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameFinishedMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameNetTickMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/PlayerDefeatedMessage.h"
#include "Game/Objects/Matchmaking/LobbyDataBuilder.h"
#include "Game/Events/DisconnectGameEvent.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Screens/Generic/Game/DisconnectScreen.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Objects/Matchmaking/MatchmakingEvents.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "Game/Events/NetworkMessageTranslator.h"
#include "Game/Events/PopupEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Screens/Generic/EndGame/EndGameScreen.h"
#include "Game/Screens/Generic/Game/GamePopupQueue.h"
#include "Game/Match/MatchOutcome.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "Game/Factories/LobbyRuleFactory.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyExits.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Screens/Generic/Menu/TrainingScreen.h"
#include "Game/Screens/Generic/Menu/Lumo/ReplaySelectScreenData.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenData.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"
#include "tests/Support/CaptureLog.h"
#include "Game/Events/RoundStartedEvent.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include <nlohmann/json.hpp>
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"
#include "Game/Data/BankData.h"
#include "Game/Events/StopSpectatingEvent.h"
#include "Game/Objects/Spectate/SpectateClient.h"
#include "Game/Screens/Generic/Menu/Lumo/ReplaySession.h"

using LegacyNet::CPlayerDefeatedMessage;

namespace
{
// Every analytics event, with the destinations it was offered to.
class CEndOfMatchAnalytics : public IAnalytics
{
public:
    struct SEvent
    {
        std::string name;
        std::map<std::string, std::string> pairs;
        unsigned destinations = 0;
    };

    CEndOfMatchAnalytics()
    {
        REZodedudad::DestroyInstance();
        REZodedudad::Instance()->Add(this, "end-of-match-test", CVersion(1, 0, 0), true);
        REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::Global);
    }
    ~CEndOfMatchAnalytics() override { REZodedudad::DestroyInstance(); }

    void Init(const std::string&, const CVersion&) override { m_bActive = true; }
    void Log(const std::string&) override {}
    bool PassFilter(unsigned int filter) override
    {
        m_LastFilter = filter;
        return true;
    }
    void SendDataEventWithID(std::string, const REZodedudadData& data, AnalyticsEventGroups::Server) override
    {
        events.push_back({data.GetName(), data.GetPairs(), m_LastFilter});
    }
    std::vector<SEvent> Named(const std::string& name) const
    {
        std::vector<SEvent> found;
        for (const SEvent& event : events)
        {
            if (event.name == name)
                found.push_back(event);
        }
        return found;
    }

    std::vector<SEvent> events;

private:
    unsigned m_LastFilter = 0;
};

// A stand-in for the HUD the popups are loaded on: the popup queue needs only its name.
class CEndTestHud : public CQuibsBaseScreen
{
public:
    explicit CEndTestHud(CGameSystemPointers* pointers) : CQuibsBaseScreen("GameHudScreen", pointers) {}
};

SGameScreenPacket LivePacket()
{
    SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
    packet.networked = true;
    packet.matchData.matchId = "match-7";
    packet.players[1].stats.BRID = "opponent-id";
    packet.players[1].stats.Name = "Brannock";
    return packet;
}

// The "PD" messages waiting in the queue, taken out of it: how many and the last one read.
struct SQueuedDefeats
{
    size_t count = 0;
    CPlayerDefeatedMessage last;
};
SQueuedDefeats TakeDefeats(CLegacyNetworkQueue& queue)
{
    SQueuedDefeats taken;
    const size_t before = queue.PendingSendMessageCount();
    queue.FilterSendQueue(&taken.last);
    taken.count = before - queue.PendingSendMessageCount();
    return taken;
}

class GameScreenEnd : public ::testing::Test
{
protected:
    GameScreenEnd()
    {
        CGameScreen::ResetGameIdCounter();
        world.bag.m_pNetworkQueue = &queue;
    }
    ~GameScreenEnd() override
    {
        delete world.screen;
        world.screen = nullptr;
        world.bag.m_pNetworkQueue = nullptr;
    }

    // Opens the match with the rules given (merged over the packet's modes).
    CGameScreen* Open(SGameScreenPacket packet, const JSONObject& rules = {})
    {
        packet.additionalRules = rules;
        return world.Open(packet);
    }
    CEndTestHud* AddHud()
    {
        auto* hud = new CEndTestHud(&world.bag);
        world.screen->Load(hud, nullptr, -2.0f, {});
        hud->Show();
        return hud;
    }
    void SendLost(int reason, std::string returnScreen = std::string())
    {
        CEventManager::SendEvent(&world.events, new CLostGameEvent(reason, std::move(returnScreen)));
    }
    // The relay's answer to a "PD", as the frame's network pass hands it to the translator.
    void RelayAnswers(CPlayerDefeatedMessage::eReason reason, bool flag)
    {
        const LegacyNet::CGameNetTickMessage lastTick;
        NetworkMessageTranslator(&world.events, CPlayerDefeatedMessage(reason, flag), lastTick);
    }

    CEndOfMatchAnalytics analytics;
    CGameScreenWorld world;
    CLegacyNetworkQueue queue{nullptr, 60.0f, 2.0f, 1446, true, false};
};
} // namespace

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
                CEventManager::SendEvent(&world.events, new CWonGameEvent(0, 0, CWonGameEvent::OpponentLost));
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
    CEventManager::SendEvent(&world.events, new CWonGameEvent(0, 0, CWonGameEvent::OpponentSurrendered));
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
            CEventManager::SendEvent(&world.events, new CWonGameEvent(0, 0, CWonGameEvent::OpponentLost));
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
    CEventManager::SendEvent(&world.events, new CWonGameEvent(0, 0, CWonGameEvent::OpponentLost));
    LegacyNet::CGameFinishedMessage finished(true);
    const size_t before = queue.PendingSendMessageCount();
    queue.FilterSendQueue(&finished);
    EXPECT_EQ(before - queue.PendingSendMessageCount(), 1u);
    EXPECT_EQ(finished.GetBuffer(), (std::vector<unsigned char>{3, 0, 0, 0, 'F', 'I', 'N', 0}));
}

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
    CEventManager::SendEvent(&world.events, new CQueueGamePopup(new CTipPopupEvent(1, {}, nullptr)));
    CEventManager::SendEvent(&world.events, new CWonGameEvent(0, 0, CWonGameEvent::OpponentLost));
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

namespace
{
// Where a leave sent the player: the transition's next screen and the main menu's record.
struct SLeft
{
    std::string screen;
    int state = -1;
    std::string menuScreen;
    std::string room;
    int roomIndex = -1;
    bool newPlayerGame = false;
};

// A screen root for the match, so the leave can load its transition there.
class GameScreenLeave : public GameScreenEnd
{
protected:
    CGameScreen* OpenUnderRoot(SGameScreenPacket packet, const JSONObject& rules = {})
    {
        packet.additionalRules = rules;
        CGameScreen* screen = world.Open(packet);
        world.screen = nullptr; // the root owns it from here
        root.Load(screen, nullptr, 0.0f, {});
        return screen;
    }
    // Where the transition the leave loaded goes.
    SLeft Left() const
    {
        SLeft left;
        for (const CBaseScreen* child : root.GetChildren())
        {
            const auto* transition = dynamic_cast<const CTransitionScreen*>(child);
            if (transition == nullptr || transition->GetNextScreen() == nullptr)
                continue;
            left.screen = transition->GetNextScreen()->GetName();
            const auto* menu = dynamic_cast<const SMainMenuScreenData*>(transition->GetNextScreenData());
            if (menu == nullptr)
                continue;
            left.state = menu->m_eState;
            left.menuScreen = menu->m_sScreenName;
            if (const auto* matchmaking = dynamic_cast<const SMatchMakingScreenData*>(menu->m_pScreenData))
            {
                left.room = matchmaking->sRoomName;
                left.roomIndex = static_cast<int>(matchmaking->uRoomIndex);
                left.newPlayerGame = matchmaking->bNewPlayerGame;
            }
        }
        return left;
    }

    GameScreenLeave() { root.CopyFrom(world.bag); }
    ~GameScreenLeave() override
    {
        // The root's screens go before the world they were built over.
        while (!root.GetChildren().empty())
        {
            CBaseScreen* child = root.GetChildren().back();
            root.RemoveScreen(child);
            delete child;
        }
    }

    CBaseScreen root{"Root"};
};
} // namespace

TEST_F(GameScreenLeave, ANewPlayerLeavingAMatchThatStartsTheNextGoesIntoMatchmakingForTheNewPlayerRoom)
{
    CRoomDataList rooms;
    rooms.RebuildCache(nlohmann::json::parse(R"([{"name": "Arena_Red"},
        {"name": "NewPlayerRoom", "gameMode": "Arena", "roomTypes": ["NewPlayerGame"]}])"),
                       true);
    world.bag.m_pRoomDataList = &rooms;

    struct SCase
    {
        const char* what;
        uint64_t battleScore;
        uint64_t played;
        bool plain;
        SLeft expected;
    };
    const SCase cases[] = {
        {"a new player", 0, 0, false, {"MainMenuScreen", 11, "ZelkMatchmakingScreen", "NewPlayerRoom", 1, true}},
        {"a player with battle score", 10, 0, false, {"MainMenuScreen", 3, "", ""}},
        {"a player who has played", 0, 2, false, {"MainMenuScreen", 3, "", ""}},
        {"the plain menu asked for", 0, 0, true, {"MainMenuScreen", 3, "", ""}},
    };
    for (const SCase& row : cases)
    {
        world.profile.BattleScore = row.battleScore;
        world.profile.Played = row.played;
        CGameScreen* screen =
            OpenUnderRoot(CGameScreenWorld::OfflinePacket(), {{"Rules", {{"StartMatchAfterGame", true}}}});
        ASSERT_NE(screen, nullptr);
        screen->ReturnToFrontEnd(row.plain, false);
        const SLeft left = Left();
        EXPECT_EQ(left.screen, row.expected.screen) << row.what;
        EXPECT_EQ(left.state, row.expected.state) << row.what;
        EXPECT_EQ(left.menuScreen, row.expected.menuScreen) << row.what;
        EXPECT_EQ(left.room, row.expected.room) << row.what;
        // The matchmaking screen searches the room of that index, offline for a new player's room.
        EXPECT_EQ(left.roomIndex, row.expected.roomIndex) << row.what;
        EXPECT_EQ(left.newPlayerGame, row.expected.newPlayerGame) << row.what;
        while (!root.GetChildren().empty())
        {
            CBaseScreen* child = root.GetChildren().back();
            root.RemoveScreen(child);
            delete child;
        }
    }
    world.bag.m_pRoomDataList = nullptr;
}

TEST_F(GameScreenLeave, TheShopAndTheLobbyLeaveThroughTheMainMenu)
{
    CGameScreen* screen = OpenUnderRoot(CGameScreenWorld::OfflinePacket());
    ASSERT_NE(screen, nullptr);
    screen->ReturnToUpgrades();
    const SLeft shop = Left();
    EXPECT_EQ(shop.state, 10);
    EXPECT_EQ(shop.menuScreen, "TowersShopScreen");
}

TEST_F(GameScreenLeave, TheLobbyResetsTheMatchmakingWaitOnlyAfterTheThreshold)
{
    struct SCase
    {
        double seconds;
        float waitAfter;
    };
    for (const SCase& row : {SCase{29.0, 12.5f}, SCase{30.0, -1.0f}})
    {
        world.profile.MatchmakingWaitTime = 12.5f;
        CGameScreen* screen = OpenUnderRoot(CGameScreenWorld::OfflinePacket());
        ASSERT_NE(screen, nullptr);
        screen->GetSideGame(0)->GetGameProfile()->m_TimePlayed = row.seconds;
        screen->ReturnPlayersToLobby();
        EXPECT_EQ(world.profile.MatchmakingWaitTime, row.waitAfter) << row.seconds << " s";
        while (!root.GetChildren().empty())
        {
            CBaseScreen* child = root.GetChildren().back();
            root.RemoveScreen(child);
            delete child;
        }
    }
}

TEST_F(GameScreenLeave, TheLobbyKeepsTheMatchConnectionAndHearsWhoWonWhatAndWhere)
{
    struct SCase
    {
        const char* what;
        int localSide;
        int wonReason; // -1: lost
        bool opponentConnected;
        int winner;
    };
    const SCase cases[] = {
        {"the host wins outright", 0, CWonGameEvent::OpponentLost, true, 0},
        {"the guest wins outright", 1, CWonGameEvent::OpponentLost, true, 1},
        {"the host wins by a disconnection", 0, CWonGameEvent::OpponentDisconnected, false, 0},
        {"the host loses", 0, -1, true, 1},
    };
    for (const SCase& row : cases)
    {
        SGameScreenPacket packet = LivePacket();
        packet.playerIndex = row.localSide;
        packet.mapName = "park";
        packet.roomIndex = 4;
        CGameScreen* screen = OpenUnderRoot(packet);
        ASSERT_NE(screen, nullptr) << row.what;
        if (row.wonReason >= 0)
            CEventManager::SendEvent(&world.events, new CWonGameEvent(0, 0, row.wonReason));
        else
            SendLost(CLostGameEvent::Disconnected);
        screen->ReturnPlayersToLobby();

        EXPECT_EQ(Left().screen, "LobbyScreen") << row.what;
        EXPECT_FALSE(screen->GetDisconnectOnExit()) << row.what;
        const SLobbyScreenData* lobby = nullptr;
        for (const CBaseScreen* child : root.GetChildren())
        {
            if (const auto* transition = dynamic_cast<const CTransitionScreen*>(child))
                lobby = dynamic_cast<const SLobbyScreenData*>(transition->GetNextScreenData());
        }
        ASSERT_NE(lobby, nullptr) << row.what;
        EXPECT_EQ(lobby->isHost, row.localSide == 0) << row.what;
        EXPECT_EQ(lobby->matchData.matchId, "match-7") << row.what;
        EXPECT_EQ(lobby->players[1].stats.Name, "Brannock") << row.what;
        EXPECT_EQ(lobby->mapName, "park") << row.what;
        EXPECT_EQ(lobby->roomIndex, 4u) << row.what;
        EXPECT_TRUE(lobby->returningFromGame) << row.what;
        EXPECT_EQ(lobby->opponentConnected, row.opponentConnected) << row.what;
        EXPECT_EQ(lobby->winnerIndex, row.winner) << row.what;
        EXPECT_EQ(lobby->lastGameMedallions, screen->GetMedallionsEarned()) << row.what;

        // Unloaded by the transition, the match leaves the connection and what waits in it to the
        // lobby.
        queue.Send(CPlayerDefeatedMessage(CPlayerDefeatedMessage::eDefeated, false));
        const size_t waiting = queue.PendingSendMessageCount();
        for (CBaseScreen* child : std::vector<CBaseScreen*>(root.GetChildren()))
        {
            if (dynamic_cast<CTransitionScreen*>(child) != nullptr)
            {
                root.RemoveScreen(child);
                delete child;
            }
        }
        UnloadFromRoot(root, screen);
        EXPECT_EQ(root.GetScreenRecursive("GameScreen"), nullptr) << row.what;
        EXPECT_EQ(queue.PendingSendMessageCount(), waiting) << row.what;
        queue.Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
    }
}

TEST_F(GameScreenLeave, ATournamentMatchEndsOnTheTournamentScreenAndAFinalHoldsItsBracket)
{
    struct SCase
    {
        const char* what;
        bool final; // the match is the last map of the bracket's last matchup, with the player in it
        float backButtonDelay;
    };
    for (const SCase& row : {SCase{"a final the player played", true, 20.0f}, SCase{"an earlier round", false, -1.0f}})
    {
        SGameScreenPacket packet = LivePacket();
        packet.players[0].stats.BRID = "me";
        packet.tournament = Tournament::STournamentData("cup-1");
        Tournament::SBracketRound first;
        first.matchups.resize(2);
        Tournament::SBracketRound last;
        last.round = 1;
        last.matchups.resize(1);
        last.matchups[0].players = {"me", "opponent-id"};
        last.matchups[0].maps.resize(1);
        last.matchups[0].maps[0].matchId = row.final ? "match-7" : "another-match";
        packet.tournament.bracket.rounds = {first, last};
        CGameScreen* screen = OpenUnderRoot(packet);
        ASSERT_NE(screen, nullptr) << row.what;
        queue.Send(CPlayerDefeatedMessage(CPlayerDefeatedMessage::eDefeated, false));

        screen->ReturnToFrontEnd(false, false);

        const SLeft left = Left();
        EXPECT_EQ(left.screen, "MainMenuScreen") << row.what;
        EXPECT_EQ(left.state, 11) << row.what;
        EXPECT_EQ(left.menuScreen, "TournamentScreen") << row.what;
        const STournamentScreenData* data = nullptr;
        for (const CBaseScreen* child : root.GetChildren())
        {
            const auto* transition = dynamic_cast<const CTransitionScreen*>(child);
            const auto* menu = transition != nullptr
                                   ? dynamic_cast<const SMainMenuScreenData*>(transition->GetNextScreenData())
                                   : nullptr;
            if (menu != nullptr)
                data = dynamic_cast<const STournamentScreenData*>(menu->m_pScreenData);
        }
        ASSERT_NE(data, nullptr) << row.what;
        EXPECT_EQ(data->backButtonDelay, row.backButtonDelay) << row.what;
        EXPECT_EQ(data->returnScreen, "MainMenuScreen") << row.what;
        EXPECT_NE(data->openManager, nullptr) << row.what;
        EXPECT_EQ(queue.PendingSendMessageCount(), 0u) << "the tournament screens close the match connection";
        while (!root.GetChildren().empty())
        {
            CBaseScreen* child = root.GetChildren().back();
            root.RemoveScreen(child);
            delete child;
        }
    }
}

TEST_F(GameScreenLeave, ASpectatorReturnsToTheReplayBrowserWithItsSearchRestored)
{
    Replays::Session::ResetForTests();
    Replays::Session::s_eReplayCategory = Replays::eReplayCategory_Popular;
    Replays::Session::s_eReplayFilter = Replays::eReplayFilter_Prestige;
    Replays::Session::s_sReplaySearch = "brann";
    Replays::Session::s_sReplayFakeSearch = "Brannock";
    Replays::Session::s_sHiddenSearchID = "opponent-id";
    Replays::Session::s_bUserSearchSortByLikes = false;
    SGameScreenPacket packet = CGameScreenWorld::OfflinePacket(CGameScreen::kNoLocalSide);
    packet.spectateClients = std::make_shared<std::array<Replays::CSpectateClient, 2>>();
    for (Replays::CSpectateClient& client : *packet.spectateClients)
        client.SetSpectateMode(Replays::CSpectateClient::eSpectateMode_Replay);
    CGameScreen* screen = OpenUnderRoot(packet);
    ASSERT_NE(screen, nullptr);

    CEventManager::SendEvent(&world.events,
                             new CStopSpectatingEvent(CStopSpectatingEvent::eEnd_SpectatorLeft, "ReplaySelectScreen"));

    const SLeft left = Left();
    EXPECT_EQ(left.state, 11);
    EXPECT_EQ(left.menuScreen, "ReplaySelectScreen");
    const Replays::CReplaySelectScreenData* browser = nullptr;
    for (const CBaseScreen* child : root.GetChildren())
    {
        const auto* transition = dynamic_cast<const CTransitionScreen*>(child);
        const auto* menu =
            transition != nullptr ? dynamic_cast<const SMainMenuScreenData*>(transition->GetNextScreenData()) : nullptr;
        if (menu != nullptr)
            browser = dynamic_cast<const Replays::CReplaySelectScreenData*>(menu->m_pScreenData);
    }
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->iCategory, static_cast<int32_t>(Replays::eReplayCategory_Popular));
    EXPECT_EQ(browser->iFilter, static_cast<int32_t>(Replays::eReplayFilter_Prestige));
    EXPECT_EQ(browser->sSearchText, "brann");
    EXPECT_EQ(browser->sFakeSearchText, "Brannock");
    EXPECT_EQ(browser->sHiddenSearchID, "opponent-id");
    EXPECT_FALSE(browser->bSortByLikes);
    Replays::Session::ResetForTests();
}

TEST_F(GameScreenEnd, TheServersAnalyticsAddressIsTakenOnlyOverHttps)
{
    struct SCase
    {
        const char* url;
        const char* kept;
    };
    const SCase cases[] = {
        {"https://collector.example/", "https://collector.example/"},
        {"http://collector.example/", ""},
        {"ftp://collector.example/", ""},
        {"https://", ""},
        {"", ""},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(CGameScreen::SanitiseAnalyticsUrl(row.url), row.kept) << row.url;
}

namespace
{
// A screen that listens on the opponent side's event manager, as the HUD's widgets do: it must
// be gone before that side's bag is.
class CSideListener : public CQuibsBaseScreen, public CObserver<CRoundStartedEvent>
{
public:
    CSideListener(CGameSystemPointers* pointers, CEventManager* side) : CQuibsBaseScreen("GameHudScreen", pointers)
    {
        CObserver<CRoundStartedEvent>::Subscribe(side);
    }
    ~CSideListener() override { CObserver<CRoundStartedEvent>::Subscribe(nullptr); }
    void HandleEvent(CRoundStartedEvent* /*event*/, bool& /*handled*/) override {}
};
} // namespace

// Under the address sanitizer: leaving by each road tears the match down with nothing left
// listening on a freed event manager.
TEST_F(GameScreenLeave, LeavingByEachRoadTearsTheMatchDownCleanly)
{
    enum class eRoad
    {
        Home,
        Upgrades,
        Lobby,
    };
    for (const eRoad road : {eRoad::Home, eRoad::Upgrades, eRoad::Lobby})
    {
        CGameScreen* screen = OpenUnderRoot(LivePacket());
        ASSERT_NE(screen, nullptr);
        CGameSystemPointers* opponent = screen->GetSidePointers(1);
        ASSERT_NE(opponent, nullptr);
        screen->Load(new CSideListener(&world.bag, opponent->m_pEventManager), nullptr, -2.0f, {});
        SGameTime frame;
        frame.fDeltaTime = 1.0f / 60.0f;
        for (int i = 0; i < 2; ++i)
            screen->Process(frame);
        CEventManager::SendEvent(&world.events, new CWonGameEvent(0, 0, CWonGameEvent::OpponentLost));
        switch (road)
        {
        case eRoad::Home:
            screen->ReturnToFrontEnd(false, false);
            break;
        case eRoad::Upgrades:
            screen->ReturnToUpgrades();
            break;
        case eRoad::Lobby:
            screen->ReturnPlayersToLobby();
            break;
        }
        EXPECT_EQ(Left().screen, road == eRoad::Lobby ? "LobbyScreen" : "MainMenuScreen");
        // The transition unloads the match (the menu it would open is not needed here): its
        // children go first, then its own Uninit runs.
        for (CBaseScreen* child : std::vector<CBaseScreen*>(root.GetChildren()))
        {
            if (dynamic_cast<CTransitionScreen*>(child) != nullptr)
            {
                root.RemoveScreen(child);
                delete child;
            }
        }
        UnloadFromRoot(root, screen);
        EXPECT_EQ(root.GetScreenRecursive("GameScreen"), nullptr);
        // Deleted without an unload as well: the destructor takes the children first.
        CGameScreen* deleted = world.Open(LivePacket());
        ASSERT_NE(deleted, nullptr);
        CGameSystemPointers* side = deleted->GetSidePointers(1);
        deleted->Load(new CSideListener(&world.bag, side->m_pEventManager), nullptr, -2.0f, {});
        delete world.screen;
        world.screen = nullptr;
        while (!root.GetChildren().empty())
        {
            CBaseScreen* child = root.GetChildren().back();
            root.RemoveScreen(child);
            delete child;
        }
    }
}

namespace
{
// The rules' reward values for the reward cases.
struct SRewardRules
{
    uint32_t winMedallions = 40;
    float winMod = 1.5f;
    float streakMod = 2.0f;
    int32_t streakMax = -1;
    uint32_t noLivesLost = 5;
    uint32_t winScore = 30;
    uint32_t lossMedallions = 10;
    uint32_t lossScore = 7;
};

void ApplyRewardRules(CGameRules& rules, const SRewardRules& values)
{
    SGameRulesInfo& info = rules.GetInfo();
    info.WinMedallions = values.winMedallions;
    info.WinMedallionsMod = values.winMod;
    info.WinStreakMedallionsMod = values.streakMod;
    info.WinStreakMedallionsMax = values.streakMax;
    info.WinMedallionsNoLivesLost = values.noLivesLost;
    info.WinBattleScore = values.winScore;
    info.LossMedallions = values.lossMedallions;
    info.LossBattleScore = values.lossScore;
}
} // namespace

TEST_F(GameScreenEnd, TheRewardsFollowTheRulesTheResultAndItsReason)
{
    struct SCase
    {
        const char* name;
        bool won;
        int reason;
        int32_t streakMax;
        bool privateMatch;
        int sandbox;
        uint64_t medallions;
        uint64_t battleScore;
    };
    // A win: trunc(1.5 x 40) = 60, doubled for the streak while it is below its maximum, and 5 more
    // when the opponent ran out of lives and no life was lost.
    const SCase cases[] = {
        {"a win by lives", true, CWonGameEvent::OpponentLost, -1, false, 0, 125, 30},
        {"a win by surrender has no bonus", true, CWonGameEvent::OpponentSurrendered, -1, false, 0, 120, 30},
        {"a first win against a streak maximum of 1", true, CWonGameEvent::OpponentLost, 1, false, 0, 65, 30},
        {"a first win against a streak maximum of 3", true, CWonGameEvent::OpponentLost, 3, false, 0, 125, 30},
        {"a defeat by lives", false, CLostGameEvent::OutOfLives, -1, false, 0, 10, 7},
        {"a defeat at the round limit", false, CLostGameEvent::RoundLimit, -1, false, 0, 10, 7},
        {"a surrender", false, CLostGameEvent::Quit, -1, false, 0, 10, 0},
        {"a defeat by towers", false, CLostGameEvent::OutOfTowers, -1, false, 0, 10, 0},
        {"a private win", true, CWonGameEvent::OpponentLost, -1, true, 0, 0, 0},
        {"a sandbox defeat", false, CLostGameEvent::OutOfLives, -1, false, 1, 0, 0},
    };
    for (const SCase& row : cases)
    {
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
        packet.privateMatch = row.privateMatch;
        CGameScreen* screen = Open(packet);
        ASSERT_NE(screen, nullptr) << row.name;
        SRewardRules values;
        values.streakMax = row.streakMax;
        ApplyRewardRules(*world.bag.m_pGameRules, values);
        world.bag.m_pGameRules->GetInfo().SandboxGame = row.sandbox;
        world.profile.ResetCurrentWinStreakForID(packet.roomName);
        const uint64_t scoreBefore = world.profile.BattleScore;
        const uint64_t medallionsBefore = world.profile.Medallions;
        const uint64_t privateBefore = world.profile.PrivatePlayed;

        if (row.won)
            CEventManager::SendEvent(&world.events, new CWonGameEvent(0, 0, row.reason));
        else
            SendLost(row.reason);

        EXPECT_EQ(screen->GetMedallionsEarned(), row.medallions) << row.name;
        EXPECT_EQ(world.profile.Medallions - medallionsBefore, row.medallions) << row.name;
        EXPECT_EQ(world.profile.BattleScore - scoreBefore, row.battleScore) << row.name;
        EXPECT_EQ(world.profile.PrivatePlayed - privateBefore, row.privateMatch ? 1u : 0u) << row.name;
        // The end screen's copy carries the same amounts.
        const CPopupEvent* popup = screen->GetPopupQueue().Top();
        if (row.sandbox == 0)
        {
            ASSERT_NE(popup, nullptr) << row.name;
            if (const auto* lost = dynamic_cast<const CLostGameEvent*>(popup))
            {
                EXPECT_EQ(lost->m_uMedallions, row.medallions) << row.name;
                EXPECT_EQ(lost->m_uBattlePoints, row.battleScore) << row.name;
            }
            if (const auto* won = dynamic_cast<const CWonGameEvent*>(popup))
            {
                EXPECT_EQ(won->m_First, row.medallions) << row.name;
                EXPECT_EQ(won->m_Second, row.battleScore) << row.name;
            }
        }
    }
}

TEST_F(GameScreenEnd, TheStreakMultiplierStopsAtTheStreakMaximum)
{
    SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
    packet.privateMatch = false;
    world.profile.ResetCurrentWinStreakForID(packet.roomName);
    // With a maximum of 3 the first and second wins in a row are doubled, the third no longer.
    const uint64_t expected[] = {125, 125, 65};
    for (uint64_t medallions : expected)
    {
        CGameScreen* screen = Open(packet);
        SRewardRules values;
        values.streakMax = 3;
        ApplyRewardRules(*world.bag.m_pGameRules, values);
        CEventManager::SendEvent(&world.events, new CWonGameEvent(0, 0, CWonGameEvent::OpponentLost));
        EXPECT_EQ(screen->GetMedallionsEarned(), medallions);
    }
}

TEST_F(GameScreenEnd, AFirstWinEarnsKeysByTheClanPriceAndARematchNone)
{
    struct SCase
    {
        const char* name;
        uint32_t medallions;
        uint32_t rematchWins;
        uint32_t keys;
    };
    const SCase cases[] = {{"250 at 100 a key", 250, 0, 2}, {"50 still earn one", 50, 0, 1}, {"a rematch", 250, 1, 0}};
    NGuild::SSettings::ResetToDefaults();
    for (const SCase& row : cases)
    {
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
        packet.privateMatch = false;
        packet.rematchWins = row.rematchWins;
        CGameScreen* screen = Open(packet);
        SRewardRules values;
        values.winMedallions = row.medallions;
        values.winMod = 1.0f;
        values.streakMod = 1.0f;
        values.noLivesLost = 0;
        ApplyRewardRules(*world.bag.m_pGameRules, values);
        CEventManager::SendEvent(&world.events, new CWonGameEvent(0, 0, CWonGameEvent::OpponentLost));
        EXPECT_EQ(screen->GetMedallionsEarned(), row.medallions) << row.name;
        EXPECT_EQ(screen->GetKeysEarned(), row.keys) << row.name;
    }
}

TEST_F(GameScreenEnd, AKeyPriceOfZeroFromTheServerIsRefusedAndLogged)
{
    NGuild::SSettings::ResetToDefaults();
    struct SCase
    {
        const char* name;
        nlohmann::json value;
        uint64_t kept;
        bool logged;
    };
    const SCase cases[] = {{"a price of 250", 250, 250, false},
                           {"zero", 0, 250, true},
                           {"negative", -5, 250, true},
                           {"text", "many", 250, true}};
    for (const SCase& row : cases)
    {
        CCaptureLog log;
        NGuild::SSettings::ReadFromSKU(nlohmann::json{{"MedallionsPerKey", row.value}}, nullptr);
        EXPECT_EQ(NGuild::SSettings::uiMedallionsPerKey, row.kept) << row.name;
        EXPECT_EQ(log.HasLineContaining("MedallionsPerKey"), row.logged) << row.name;
    }
    NGuild::SSettings::ResetToDefaults();
}

TEST_F(GameScreenEnd, TheDisconnectPopupOpensForThePlayerWhoDroppedFirstAndHearsLaterDrops)
{
    struct SCase
    {
        const char* name;
        std::vector<int> dropsBeforeOpening;
        int shownPlayer;
        const char* message;
    };
    const SCase cases[] = {
        {"the opponent drops", {1}, 1, CDisconnectScreen::kOpponentAway},
        {"the local player drops", {0}, 0, CDisconnectScreen::kLocalAway},
        // The helper then counts the local player away too; the popup still names the opponent.
        {"the opponent, then the local player", {1, 0}, 1, CDisconnectScreen::kOpponentAway},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        world.helper.Reset();
        CGameScreen* screen = Open(CGameScreenWorld::OfflinePacket());
        ASSERT_NE(screen, nullptr);
        if (CBaseScreen* own = screen->GetScreenRecursive("GameHudScreen"))
        {
            screen->RemoveScreen(own);
            own->Uninit();
            delete own;
        }
        CEndTestHud* hud = AddHud();
        for (const int player : row.dropsBeforeOpening)
            screen->OnDisconnect(player);
        EXPECT_EQ(screen->GetPopupQueue().GetSize(), 1u) << "one popup waits, whoever dropped after the first";
        EXPECT_TRUE(screen->IsGamePaused());

        world.Frames(1);
        auto* popup = hud->GetScreenRecursive<CDisconnectScreen>("DisconnectScreen");
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetDisconnectedPlayer(), row.shownPlayer);
        EXPECT_EQ(popup->GetMessageText()->GetText(), row.message);
        EXPECT_TRUE(screen->GetPopupQueue().IsEmpty());
    }
}

TEST_F(GameScreenEnd, ALocalDropWhileThePopupIsOpenReachesItAndTheHostsResumeClosesIt)
{
    CGameScreen* screen = Open(CGameScreenWorld::OfflinePacket());
    ASSERT_NE(screen, nullptr);
    if (CBaseScreen* own = screen->GetScreenRecursive("GameHudScreen"))
    {
        screen->RemoveScreen(own);
        own->Uninit();
        delete own;
    }
    CEndTestHud* hud = AddHud();
    screen->OnDisconnect(1);
    world.Frames(1);
    auto* popup = hud->GetScreenRecursive<CDisconnectScreen>("DisconnectScreen");
    ASSERT_NE(popup, nullptr);

    // The open popup is told; nothing more is queued.
    screen->OnDisconnect(0);
    EXPECT_TRUE(screen->GetPopupQueue().IsEmpty());
    EXPECT_EQ(popup->GetMessageText()->GetText(), CDisconnectScreen::kLocalAway);

    // Both back: the host resumes, the popup closes and no disconnect popup is left waiting.
    world.helper.OnReconnect(0);
    SDisconnectHostResume resume;
    resume.time = 3.0;
    screen->HandleDisconnectHostResume(1, resume);
    EXPECT_TRUE(popup->IsCloseRequested());
    EXPECT_TRUE(screen->GetPopupQueue().IsEmpty());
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

TEST_F(GameScreenEnd, TheMatchLengthGoesToMatchmakingFromTheHostOrWhenTheOtherSideIsGone)
{
    struct SCase
    {
        const char* what;
        int localSide;
        bool secondPlayerGone;
        size_t reports;
    };
    const SCase cases[] = {
        {"the host", 0, false, 1},
        {"the guest with both players there", 1, false, 0},
        {"the guest once the other side is gone", 1, true, 1},
    };
    for (const SCase& row : cases)
    {
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
        packet.playerIndex = row.localSide;
        CGameScreen* screen = Open(packet);
        ASSERT_NE(screen, nullptr) << row.what;
        if (row.secondPlayerGone)
            world.helper.OnDisconnect(1);
        world.Profile(row.localSide)->m_TimePlayed = 12.5;
        CEventRecorder<MatchmakingEvents::CSetMatchDurationEvent> durations(&world.events);
        SendLost(CLostGameEvent::OutOfLives);
        ASSERT_EQ(durations.seen.size(), row.reports) << row.what;
        if (row.reports > 0)
        {
            EXPECT_EQ(durations.seen[0].m_Milliseconds, 12500u) << row.what << ": game time in milliseconds";
        }
    }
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
            CEventManager::SendEvent(&world.events, new CWonGameEvent(0, 0, CWonGameEvent::OpponentLost));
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
            CEventManager::SendEvent(&world.events, new CWonGameEvent(0, 0, CWonGameEvent::OpponentLost));
        else
            SendLost(CLostGameEvent::OutOfLives);
        const auto ended = analytics.Named("endGame");
        ASSERT_EQ(ended.size(), 1u) << row.name;
        EXPECT_EQ(ended[0].pairs.at("match_id"), row.matchId) << row.name;
    }
    BRManager::ResetForTests();
}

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
    CEventManager::SendEvent(&world.events,
                             new CStopSpectatingEvent(CStopSpectatingEvent::eEnd_SpectatorLeft, "MainMenuScreen"));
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
    CEventManager::SendEvent(&world.events, new CStopSpectatingEvent(CStopSpectatingEvent::eEnd_SpectatorLeft));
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
    CEventManager::SendEvent(&world.events, new CStopSpectatingEvent(CStopSpectatingEvent::eEnd_SpectatorLeft));
    EXPECT_TRUE(analytics.Named("LMOQuitMatch").empty());
    EXPECT_FALSE(screen->GetSideGame(0)->m_bGameEnded);

    SOpponentSurrendered surrendered;
    surrendered.reason = 2;
    screen->HandleSurrendered(1, surrendered);
    ASSERT_EQ(screen->GetPopupQueue().GetSize(), 2u);
    EXPECT_EQ(screen->GetPopupQueue().Top()->m_iPopupType, CPopupEvent::ePopup_OpponentSurrendered);
    EXPECT_TRUE(screen->IsFinalised());
}

TEST_F(GameScreenLeave, BattleSchoolsPracticeIsPlayedInARoomOfItsOwnAndCanBeWonLostAndLeft)
{
    // The shipped rooms and rule sets.
    std::ifstream file(std::string(KESH5_RESOURCE_DIR) + "/Assets/JSON/ServerSettings/DefaultSettings.json");
    const nlohmann::json pack = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(pack.is_object() && pack.contains("settings") && pack["settings"].contains("Rooms"));
    CRoomDataList rooms;
    rooms.RebuildCache(pack["settings"]["Rooms"], true);
    CRuleSetDataList ruleSets;
    const JSONObject noServerSettings;
    ruleSets.ApplyServerSettings(noServerSettings, &world.bag);
    world.bag.m_pRoomDataList = &rooms;
    world.bag.m_pRuleSetDataList = &ruleSets;
    struct SForget
    {
        CGameSystemPointers& bag;
        ~SForget()
        {
            bag.m_pRoomDataList = nullptr;
            bag.m_pRuleSetDataList = nullptr;
        }
    } forget{world.bag};

    // Battle School's practice and sandbox each take the first room of their mode a private match
    // may use whose name says so; without one they would fall back to the first room of all, the
    // tutorial's.
    // Only Club members reach the sandbox.
    auto battleSchoolRoom = [&rooms](int mode, bool member, const char* word) -> const RoomInfo*
    {
        for (const CRoomDataList::SActiveRoom& active : rooms.GetActiveRoomsForGameMode(mode, member, true))
        {
            if (active.name.find(word) != std::string::npos)
                return rooms.GetInfo(active.index);
        }
        return nullptr;
    };
    const RoomInfo* sandbox = battleSchoolRoom(CTrainingScreen::kSandboxMode, true, "Sandbox");
    ASSERT_NE(sandbox, nullptr) << "no sandbox room: it would open in \"" << rooms.GetInfo(0)->name << "\"";
    EXPECT_NE(sandbox->ruleSet, "Tutorial");
    const int mode = CTrainingScreen::kTrainingMode;
    const RoomInfo* room = battleSchoolRoom(mode, false, "Practice");
    ASSERT_NE(room, nullptr) << "no training room for practice: it would open in \"" << rooms.GetInfo(0)->name << "\"";
    EXPECT_NE(room->ruleSet, "Tutorial");

    // The lobby's road into the match, against the trainer.
    const Tournament::STournamentData noTournament;
    std::unique_ptr<CLobbyRules> rules(
        CLobbyRuleFactory::InitialiseLobbyRules(&world.bag, mode, room->index, true, &noTournament, -1));
    ASSERT_NE(rules, nullptr);
    std::unique_ptr<SLobbyScreenData> lobbyData(CLobbyDataBuilder::BuildTrainingLobbyData(
        &world.bag, rules.get(), "park", static_cast<eGameModes>(mode), room->index, false, false, "TrainingScreen"));
    ASSERT_NE(lobbyData, nullptr);
    SLobbyData lobby(*lobbyData, &world.powers, &noServerSettings);
    std::unique_ptr<SGameScreenPacket> packet = CLobbyExits::BuildGamePacket(&world.bag, lobby, rules.get(), room);
    ASSERT_NE(packet, nullptr);
    for (const std::string& modeFile : packet->gameModeNames)
        EXPECT_EQ(modeFile.find("Tutorial"), std::string::npos) << modeFile;

    for (const bool win : {true, false})
    {
        const char* what = win ? "won" : "lost";
        CGameScreen* screen = OpenUnderRoot(*packet);
        ASSERT_NE(screen, nullptr) << what;
        for (int frame = 0; frame < 2; ++frame)
        {
            SGameTime time;
            time.fDeltaTime = 1.0f / 60.0f;
            screen->Process(time);
        }
        ASSERT_TRUE(screen->HasStarted()) << what;

        // Nothing of the tutorial holds the HUD: its buttons and the quit question answer.
        auto* hud = screen->GetScreenRecursive<CGameHudScreen>("GameHudScreen");
        ASSERT_NE(hud, nullptr) << what;
        EXPECT_TRUE(hud->m_sAllowedButton.empty()) << what;
        EXPECT_EQ(hud->GetBlockButtonSelectionCount(), 0) << what;
        EXPECT_EQ(screen->GetScreenRecursive("TutorialOverlayScreen"), nullptr) << what;
        const CGameRules* matchRules = screen->GetGameRules();
        ASSERT_NE(matchRules, nullptr) << what;
        EXPECT_FALSE(matchRules->GetInfo().LoadTutorialScreens) << what;
        // The trainer plays a script of its own, not the tutorial's.
        EXPECT_EQ(matchRules->GetInfo().UseGameController.find("Tutorial"), std::string::npos) << what;

        // The match ends either way, and leaving it goes home.
        CEventManager::SendEvent(&world.events, win ? static_cast<IEvent*>(new CWonGameEvent(0, 0, 0))
                                                    : new CLostGameEvent(CLostGameEvent::OutOfLives));
        EXPECT_TRUE(screen->IsOutcomeSettled()) << what;
        EXPECT_EQ(screen->HasWon(), win) << what;
        screen->ReturnToFrontEnd(false, false);
        EXPECT_EQ(Left().screen, "MainMenuScreen") << what;
        while (!root.GetChildren().empty())
        {
            CBaseScreen* child = root.GetChildren().back();
            root.RemoveScreen(child);
            delete child;
        }
    }
}
