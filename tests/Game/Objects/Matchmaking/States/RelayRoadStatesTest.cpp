// test-labels: threads
// The states from the relay connection to the end of a match: the connection and its ticket, the
// handshake, the in-game state, the rematch sync and the tournament update. The relay connection
// is a real one to the services double's relay on this machine; what a state sends stays in the
// queue's send queue, where the tests read it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/EnableReplayMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameEventNetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetConnectionManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SetCleanupTimerMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpecifyMatchTicketMessage.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Events/UpdateMatchEvent.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Matchmaking/Buckets/ExpansionSchedule.h"
#include "Game/Objects/Matchmaking/Buckets/ExpansionSettings.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Objects/Matchmaking/States/CleanupMatchState.h"
#include "Game/Objects/Matchmaking/States/ConnectToRelayState.h"
#include "Game/Objects/Matchmaking/States/FindMatchState.h"
#include "Game/Objects/Matchmaking/States/InGameState.h"
#include "Game/Objects/Matchmaking/States/InitialHandshakeState.h"
#include "Game/Objects/Matchmaking/States/SpectateWaitingState.h"
#include "Game/Objects/Matchmaking/States/LeaveMatchState.h"
#include "Game/Objects/Matchmaking/States/RematchSyncState.h"
#include "Game/Objects/Matchmaking/States/RemovePlayerFromMatchState.h"
#include "Game/Objects/Matchmaking/States/UpdateTournamentState.h"
#include "Game/Objects/Multiplayer/DisconnectHelper.h"
#include "services/Relay/RelayServer.h"
#include "tests/Game/Objects/Matchmaking/MatchmakingWorld.h"

using MatchmakingState::eState;

namespace
{
// How many messages of the type wait in the send queue; they are taken out.
template <class T> size_t TakeSentOf(CLegacyNetworkQueue& queue)
{
    T filter;
    const size_t before = queue.PendingSendMessageCount();
    queue.FilterSendQueue(&filter);
    return before - queue.PendingSendMessageCount();
}

// Hears what the relay-road states tell the screens.
class CRelayRoadEventLog : public CObserver<MatchmakingEvents::CMatchReadyEvent>,
                           public CObserver<MatchmakingEvents::CPrivateMatchCreatedEvent>,
                           public CObserver<MatchmakingEvents::CPrivateInviteDeclinedEvent>,
                           public CObserver<MatchmakingEvents::CRematchReadyEvent>
{
public:
    explicit CRelayRoadEventLog(CEventManager* events)
    {
        CObserver<MatchmakingEvents::CMatchReadyEvent>::Subscribe(events);
        CObserver<MatchmakingEvents::CPrivateMatchCreatedEvent>::Subscribe(events);
        CObserver<MatchmakingEvents::CPrivateInviteDeclinedEvent>::Subscribe(events);
        CObserver<MatchmakingEvents::CRematchReadyEvent>::Subscribe(events);
    }
    void HandleEvent(MatchmakingEvents::CMatchReadyEvent* event) override { ready.push_back(*event); }
    void HandleEvent(MatchmakingEvents::CPrivateMatchCreatedEvent*) override { ++created; }
    void HandleEvent(MatchmakingEvents::CPrivateInviteDeclinedEvent* event) override
    {
        declined.push_back(event->m_Invite.matchID + "/" + *event->m_Invite.providerIDs.begin());
    }
    void HandleEvent(MatchmakingEvents::CRematchReadyEvent*) override { ++rematchReady; }

    std::vector<MatchmakingEvents::CMatchReadyEvent> ready;
    int created = 0;
    std::vector<std::string> declined;
    int rematchReady = 0;
};

class RelayRoadStates : public MatchmakingStateTest
{
protected:
    RelayRoadStates()
    {
        LegacyNet::SLegacyConnectSettings settings;
        settings.ipv4RewritePattern = "{}.{}.{}.{}"; // the double's relay is addressed as it is
        LegacyNet::SetConnectSettings(settings);
        m_relay.SetLog([](const std::string&) {});
        std::string error;
        EXPECT_TRUE(m_relay.Start(&error)) << error;
        m_time.fDeltaTime = 0.001f;
        settingsRecord->m_MaxWaitTime = 120.0f;
    }
    ~RelayRoadStates() override
    {
        queue.Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
        m_relay.Stop();
        LegacyNet::SetConnectSettings(LegacyNet::SLegacyConnectSettings());
        SetDataHashPartial(0);
    }

    // Runs the queue until the condition holds; the limit only stops a broken test.
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            queue.Process(++m_frame, m_time);
            m_manager.ProcessConnections(m_time);
            std::this_thread::yield();
        }
        return true;
    }
    // Connects the queue to the relay; what is sent afterwards waits in its send queue.
    void ConnectQueue()
    {
        queue.AttemptConnection(REALTIME_PROTOCOL_TARN, false, SNetworkHost{"127.0.0.1", "", m_relay.GetPort()});
        ASSERT_TRUE(PumpUntil([this] { return queue.GetHasConnected(); }));
        queue.Clear();
    }
    CMatchData Match(bool host) const
    {
        return CMatchData("m-1", "name", host ? "anon-1" : "anon-2", host, "127.0.0.1", m_relay.GetPort(), "TCP", -1,
                          -1, "");
    }
    std::unique_ptr<CInitialHandshakeState> PublicHandshake(bool host, bool withTicket,
                                                            eState fallback = MatchmakingState::eNone)
    {
        std::shared_ptr<LegacyNet::CSpecifyMatchTicketMessage> ticket;
        if (withTicket)
            ticket =
                std::make_shared<LegacyNet::CSpecifyMatchTicketMessage>(1, host ? 0 : 1, 30.0f, 6.0f, false, "m-1");
        return std::make_unique<CInitialHandshakeState>(&module, &events, &blueprint, nullptr, Match(host), &queue,
                                                        "eu", settingsRecord, schedule, fallback, ticket);
    }
    // The opponent's introduction, as the translator posts it.
    void OpponentIntroduces(const std::string& map, uint64_t wins = 3)
    {
        SSendingPlayerInfo info;
        info.name = "Rival";
        info.map = map;
        info.globalId = "anon-9";
        info.wins = wins;
        info.battleScore = 0x100000005ull;
        events.SendEvent(&events, std::make_unique<CGameNetworkEvent<eNET_SendingPlayerInfo>>(&info));
    }
    void TicketAnswered()
    {
        SReconnectedMatch reply;
        reply.accepted = true;
        events.SendEvent(&events, std::make_unique<CGameNetworkEvent<eNET_ReconnectedMatch>>(&reply));
    }
    void AskReady() { events.SendEvent(&events, std::make_unique<MatchmakingEvents::CCheckMatchReadyEvent>()); }

    CLegacyNetConnectionManager m_manager;
    kesh5::relay::CRelayServer m_relay;
    CLegacyNetworkQueue queue{nullptr, 60.0f, 2.0f, 1446, true, false};
    SGameTime m_time;
    unsigned int m_frame = 0;
    std::shared_ptr<MatchmakingBuckets::CExpansionSettings> settingsRecord =
        std::make_shared<MatchmakingBuckets::CExpansionSettings>();
    std::shared_ptr<MatchmakingBuckets::CExpansionSchedule> schedule =
        std::make_shared<MatchmakingBuckets::CExpansionSchedule>();
    CRelayRoadEventLog road{&events};
};
} // namespace

// --- The relay connection ---

TEST_F(RelayRoadStates, TheFirstAttemptIsInTheFirstFrameOverTheTransportTheMatchNames)
{
    struct SCase
    {
        const char* protocol;
        uint32_t port;
        bool udp;
        uint16_t dialled;
    };
    const SCase cases[] = {
        {"UDP", 5000, true, 5000},
        {"udp", 5000, false, 5000},
        {"", 5000, false, 5000},
        {"TCP", 70000, false, 4464}, // only the low 16 bits of the record's port
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.protocol);
        CLegacyNetworkQueue idle{nullptr, 60.0f, 2.0f, 1446, true, false};
        CMatchData match = Match(false);
        match.m_RelayPort = row.port;
        match.m_RelayProtocol = row.protocol;
        match.m_RelayAddress = "127.0.0.1";
        CConnectToRelayState relay(&module, &events, &blueprint, nullptr, match, 2, "eu", settingsRecord, schedule,
                                   MatchmakingState::eNone);
        relay.SetLegacyNetworkQueue(&idle);
        relay.Process(FrameOf(0.0f));
        EXPECT_EQ(relay.GetLastHost().port, row.dialled);
        EXPECT_EQ(relay.GetLastUseUdp(), row.udp);
        EXPECT_EQ(idle.m_bUseUdp, row.udp);
        EXPECT_NE(idle.m_sessionId.find(":m-1:guest:"), std::string::npos) << idle.m_sessionId;
        idle.Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
    }
}

// The state itself connects to the relay on this machine; the test runs the queue between frames.
TEST_F(RelayRoadStates, OnceConnectedTheHostOfAPrivateMatchAnnouncesItOnceAndTheInviteeNot)
{
    CDisconnectHelper helper;
    for (const bool creator : {true, false})
    {
        SCOPED_TRACE(creator ? "creator" : "invitee");
        blueprint = CMatchmakingBlueprint();
        blueprint.privateMatch = true;
        blueprint.creator = creator;
        road.created = 0;
        CConnectToRelayState relay(&module, &events, &blueprint, &helper, Match(creator), creator ? 1 : 2,
                                   CPrivateMatchInvite());
        relay.SetLegacyNetworkQueue(&queue);
        relay.Process(FrameOf(0.0f));
        ASSERT_TRUE(PumpUntil([this] { return queue.GetHasConnected(); }));
        relay.Process(FrameOf(0.0f));
        relay.Process(FrameOf(0.0f));
        EXPECT_EQ(road.created, creator ? 1 : 0);
        eState next;
        auto handshake = TakeNext(relay, next);
        EXPECT_EQ(next, MatchmakingState::eInitialHandshake);
        ASSERT_NE(dynamic_cast<CInitialHandshakeState*>(handshake.get()), nullptr);
        EXPECT_EQ(queue.m_iReserved, static_cast<int>(CalculateMatchCRC("m-1")));
        handshake.reset();
    }
}

TEST_F(RelayRoadStates, AWatcherOnceConnectedWaitsForItsSeatInsteadOfIntroducingItself)
{
    CDisconnectHelper helper;
    blueprint = CMatchmakingBlueprint();
    CConnectToRelayState relay(&module, &events, &blueprint, &helper, Match(false), 3);
    relay.SetLegacyNetworkQueue(&queue);
    relay.Process(FrameOf(0.0f));
    ASSERT_TRUE(PumpUntil([this] { return queue.GetHasConnected(); }));
    relay.Process(FrameOf(0.0f));
    eState next;
    auto waiting = TakeNext(relay, next);
    EXPECT_EQ(next, MatchmakingState::eSpectateWaiting);
    EXPECT_NE(dynamic_cast<CSpectateWaitingState*>(waiting.get()), nullptr);
}

TEST_F(RelayRoadStates, LeavingWhileConnectingAPublicMatchRemovesItEvenForTheGuest)
{
    CConnectToRelayState relay(&module, &events, &blueprint, nullptr, Match(false), 2, "eu", settingsRecord, schedule,
                               MatchmakingState::eFindMatch);
    relay.SetLegacyNetworkQueue(&queue);
    events.SendEvent(&events, std::make_unique<MatchmakingEvents::CFinishedMatchEvent>());
    eState next;
    auto cleanup = TakeNext(relay, next);
    EXPECT_EQ(next, MatchmakingState::eCleanupMatch);
    auto* state = dynamic_cast<CCleanupMatchState*>(cleanup.get());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetMatchID(), "m-1");
}

TEST_F(RelayRoadStates, ARelayThatNeverAnswersRunsTheAttemptsOutAfterTheSixth)
{
    CConnectToRelayState relay(&module, &events, &blueprint, nullptr, Match(false), 2, "eu", settingsRecord, schedule,
                               MatchmakingState::eNone);
    // No queue: every attempt is refused with an assertion, and the budget runs out all the same.
    // Attempts in the first frame and every 6 s after it: the sixth is in frame 31.
    for (int frame = 0; frame < 31; ++frame)
        relay.Process(FrameOf(1.0f));
    EXPECT_FALSE(relay.IsStopped()) << "the sixth attempt is at 30 s";
    relay.Process(FrameOf(1.0f));
    EXPECT_TRUE(relay.IsStopped());
    EXPECT_EQ(heard.names.front(), "error:connect_to_relay");
    eState next;
    auto cleanup = TakeNext(relay, next);
    EXPECT_EQ(next, MatchmakingState::eCleanupMatch);
}

// --- The handshake ---

TEST_F(RelayRoadStates, TicketCleanUpTimerAndPlayerInformationLeaveInThreeConsecutiveFrames)
{
    ConnectQueue();
    std::vector<SSentNetworkEvent> sent;
    SetNetworkEventRecorder(&sent);
    for (const bool withTicket : {true, false})
    {
        SCOPED_TRACE(withTicket ? "with a ticket" : "without");
        auto handshake = PublicHandshake(true, withTicket);
        std::vector<std::string> frames;
        for (int frame = 0; frame < 4; ++frame)
        {
            sent.clear();
            handshake->Process(FrameOf(0.1f));
            std::string line;
            line += std::string(TakeSentOf<LegacyNet::CSpecifyMatchTicketMessage>(queue), 'T');
            line += std::string(TakeSentOf<LegacyNet::CSetCleanupTimerMessage>(queue), 'S');
            line += std::string(TakeSentOf<LegacyNet::CGameEventNetworkMessage>(queue), 'I');
            EXPECT_EQ(queue.PendingSendMessageCount(), 0u);
            for (const SSentNetworkEvent& event : sent)
                EXPECT_EQ(event.type, static_cast<uint32_t>(eNET_SendingPlayerInfo));
            frames.push_back(line);
        }
        if (withTicket)
            EXPECT_EQ(frames, (std::vector<std::string>{"T", "S", "I", ""}));
        else
            EXPECT_EQ(frames, (std::vector<std::string>{"S", "I", "", ""}));
    }
    SetNetworkEventRecorder(nullptr);
}

TEST_F(RelayRoadStates, AMatchReadyCheckIsIgnoredUntilBothIntroductionsAndTheTicketReplyAreIn)
{
    ConnectQueue();
    blueprint.chosenMap = "GuestChoice";
    auto handshake = PublicHandshake(false, true);
    handshake->Process(FrameOf(0.1f)); // the ticket
    AskReady();
    handshake->Process(FrameOf(0.1f)); // "SCT"
    handshake->Process(FrameOf(0.1f)); // the player information
    AskReady();
    EXPECT_FALSE(handshake->HasNextState()) << "no opponent yet";
    OpponentIntroduces("HostMap");
    EXPECT_EQ(TakeSentOf<LegacyNet::CGameEventNetworkMessage>(queue), 2u) << "an introduction is answered at once";
    AskReady();
    EXPECT_FALSE(handshake->HasNextState()) << "the relay has not answered the ticket";
    TicketAnswered();
    AskReady();
    ASSERT_EQ(road.ready.size(), 1u);
    EXPECT_EQ(road.ready[0].m_Map, "HostMap") << "the guest plays the host's map";
    EXPECT_EQ(road.ready[0].m_Opponent.name, "Rival");
    EXPECT_EQ(road.ready[0].m_Opponent.wins, 3u);
    EXPECT_EQ(road.ready[0].m_Opponent.battleScore, 5u) << "counts are cut to 32 bits";
    eState next;
    auto inGame = TakeNext(*handshake, next);
    EXPECT_EQ(next, MatchmakingState::eInGame);
    ASSERT_NE(dynamic_cast<CInGameState*>(inGame.get()), nullptr);
}

TEST_F(RelayRoadStates, TheHostPlaysItsOwnChoiceOfMap)
{
    ConnectQueue();
    blueprint.chosenMap = "HostChoice";
    auto handshake = PublicHandshake(true, false);
    handshake->Process(FrameOf(0.1f));
    handshake->Process(FrameOf(0.1f));
    OpponentIntroduces("GuestMap");
    AskReady();
    ASSERT_EQ(road.ready.size(), 1u);
    EXPECT_EQ(road.ready[0].m_Map, "HostChoice");
    EXPECT_EQ(road.ready[0].m_Match.m_Map, "HostChoice");
}

TEST_F(RelayRoadStates, ASecondReadyCheckInOneFrameLeavesNoEarlierSuccessorListening)
{
    ConnectQueue();
    auto handshake = PublicHandshake(true, false);
    handshake->Process(FrameOf(0.1f));
    handshake->Process(FrameOf(0.1f));
    OpponentIntroduces("Map");
    AskReady();
    AskReady();
    EXPECT_EQ(road.ready.size(), 2u);
    eState next;
    auto inGame = TakeNext(*handshake, next);
    const size_t before = module.On("/matchmaking/update").size();
    events.SendEvent(&events, std::make_unique<MatchmakingEvents::CSetMatchDurationEvent>(5));
    EXPECT_EQ(module.On("/matchmaking/update").size(), before + 1) << "one in-game state hears the duration";
}

TEST_F(RelayRoadStates, AMaximumWaitOfZeroTimesOutInTheFirstFrameWithoutSending)
{
    ConnectQueue();
    settingsRecord->m_MaxWaitTime = 0.0f;
    auto handshake = PublicHandshake(true, true, MatchmakingState::eFindMatch);
    handshake->Process(FrameOf(0.1f));
    const std::string info = handshake->Debug_GetInfo();
    EXPECT_NE(info.find("Should send match ticket: true"), std::string::npos) << info;
    EXPECT_NE(info.find("Sent info: false"), std::string::npos) << info;
    EXPECT_NE(info.find("): false"), std::string::npos) << "no clean-up timer either: " << info;
    EXPECT_FALSE(queue.GetHasConnected());
    eState next;
    auto find = TakeNext(*handshake, next);
    EXPECT_EQ(next, MatchmakingState::eFindMatch);
    EXPECT_NE(dynamic_cast<CFindMatchState*>(find.get()), nullptr);
}

TEST_F(RelayRoadStates, APublicTimeOutWithoutFallbackFailsAndCleansUp)
{
    ConnectQueue();
    settingsRecord->m_MaxWaitTime = 1.0f; // half of it is waited
    auto handshake = PublicHandshake(true, false);
    handshake->Process(FrameOf(0.3f));
    handshake->Process(FrameOf(0.3f));
    EXPECT_FALSE(handshake->HasNextState());
    handshake->Process(FrameOf(0.1f)); // the base reports in the frame after the time-out
    EXPECT_EQ(heard.names, (std::vector<std::string>{"error:initial_handshake", "finished"}));
    eState next;
    auto cleanup = TakeNext(*handshake, next);
    EXPECT_EQ(next, MatchmakingState::eCleanupMatch);
}

TEST_F(RelayRoadStates, ALostRelayConnectionEndsTheHandshakeInTheSameFrame)
{
    ConnectQueue();
    blueprint.privateMatch = true;
    blueprint.creator = false;
    auto handshake = std::make_unique<CInitialHandshakeState>(&module, &events, &blueprint, nullptr, Match(false),
                                                              &queue, CPrivateMatchInvite(), nullptr);
    queue.Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
    handshake->Process(FrameOf(0.1f));
    eState next;
    auto leave = TakeNext(*handshake, next);
    EXPECT_EQ(next, MatchmakingState::eLeaveMatch) << "an invited player leaves the host's match";
}

TEST_F(RelayRoadStates, PrivateMatchSettingsChangeTheWaitAndTheCleanUpTimer)
{
    const nlohmann::json configuration = {
        {"private_matches", {{"max_wait_time", 2.5}, {"handshake_cleanup_timer", 4}}},
        {"public_matches", {{"max_wait_time", 99}, {"handshake_cleanup_timer", "7"}}}};
    blueprint.privateMatch = true;
    CInitialHandshakeState privateOne(&module, &events, &blueprint, nullptr, Match(true), &queue, CPrivateMatchInvite(),
                                      nullptr);
    privateOne.ApplyConfiguration(configuration);
    EXPECT_DOUBLE_EQ(privateOne.GetMaximumWait(), 2.5);
    EXPECT_FLOAT_EQ(privateOne.GetCleanupTimer(), 4.0f);

    blueprint.privateMatch = false;
    blueprint.rematch = true;
    CInitialHandshakeState rematch(&module, &events, &blueprint, nullptr, Match(true), &queue, CPrivateMatchInvite(),
                                   nullptr);
    rematch.ApplyConfiguration(configuration);
    EXPECT_DOUBLE_EQ(rematch.GetMaximumWait(), 60.0) << "only private matches read the wait";
    EXPECT_FLOAT_EQ(rematch.GetCleanupTimer(), 10.0f) << "a text is no number";
}

TEST_F(RelayRoadStates, AnInviteNoLongerListedForThisMatchIsReportedDeclinedOnce)
{
    ConnectQueue();
    blueprint.privateMatch = true;
    blueprint.creator = true;
    CInitialHandshakeState handshake(&module, &events, &blueprint, nullptr, Match(true), &queue, CPrivateMatchInvite(),
                                     nullptr);
    for (const char* invitee : {"p1", "p2", "p3"})
    {
        auto invite = std::make_shared<CPrivateMatchInvite>();
        invite->matchID = "m-1";
        invite->providerIDs.insert(invitee);
        events.SendEvent(&events, std::make_unique<MatchmakingEvents::CPrivateInviteSent>(invite));
    }
    handshake.Process(FrameOf(0.0f));
    ASSERT_EQ(module.On("/matchmaking/invite/get").size(), 3u);
    const nlohmann::json listed = {{"invites",
                                    {{{"providerId", "p1"}, {"invites", {{{"matchID", "m-1"}, {"metadata", "{}"}}}}},
                                     {{"providerId", "p2"}, {"invites", {{{"matchID", "other"}, {"metadata", "{}"}}}}},
                                     {{"providerId", "p3"}, {"invites", {{{"matchID", "m-1"}, {"metadata", "{}"}}}}}}}};
    module.AnswerLast(listed);
    EXPECT_EQ(road.declined, (std::vector<std::string>{"m-1/p2"}));
    EXPECT_EQ(handshake.GetPendingInviteCount(), 2u);
    module.AnswerLast(listed);
    EXPECT_EQ(road.declined.size(), 1u) << "a dropped invite leaves the list";
}

// --- The in-game state ---

TEST_F(RelayRoadStates, TheGuestsUpdateWritesOnlyItsOwnPlayerObject)
{
    for (const bool host : {false, true})
    {
        SCOPED_TRACE(host ? "host" : "guest");
        module.requests.clear();
        CInGameState inGame(&module, &events, &blueprint, nullptr, Match(host), &queue, "anon-9",
                            CPrivateMatchInvite());
        auto update = std::make_unique<MatchmakingEvents::CUpdateMatchEvent>();
        update->m_sMap = "Map";
        update->m_Rules = {"A", "B"};
        update->m_sPlayerName = "Me";
        update->m_iPrestige = -4;
        update->m_Loadout = {"Tower1", "Tower2"};
        events.SendEvent(&events, std::move(update));
        const auto updates = module.On("/matchmaking/update");
        ASSERT_EQ(updates.size(), 1u);
        const nlohmann::json& modify = updates[0]->body["modify"];
        const std::string player = host ? "metadata.players.host" : "metadata.players.guest";
        EXPECT_EQ(modify[player + ".name"], "setraw:Me");
        EXPECT_EQ(modify[player + ".prestige"], "set:-4");
        EXPECT_EQ(modify[player + ".loadout"], nlohmann::json::array({"add:Tower1", "add:Tower2"}));
        EXPECT_FALSE(modify.contains(player + ".powers")) << "an empty list leaves its key out";
        EXPECT_FALSE(modify.contains(player + ".hand"));
        if (host)
        {
            EXPECT_EQ(modify["metadata.rules"], "set:A;B;");
            EXPECT_EQ(modify["metadata.map"], "set:Map");
            EXPECT_EQ(modify.size(), 7u);
        }
        else
        {
            EXPECT_EQ(modify.size(), 3u) << modify.dump();
        }
        EXPECT_EQ(module.On("/matchmaking/start").size(), 1u);
    }
}

TEST_F(RelayRoadStates, TheHostsReplayDecisionIsMadeForConfigurationAndOverrideAlike)
{
    struct SCase
    {
        const char* name;
        bool host;
        nlohmann::json configuration;
        uint64_t dataHash;
        size_t replays;
        size_t hides;
    };
    const SCase cases[] = {
        {"host, no replays", true, nlohmann::json::object(), 0, 0, 2},
        {"host, replays", true, {{"generate_replays", true}}, 0, 2, 0},
        {"host, replays, data failed its check", true, {{"generate_replays", true}}, 9, 0, 2},
        {"guest", false, {{"generate_replays", true}}, 0, 0, 0},
        {"guest, data failed its check", false, nlohmann::json::object(), 9, 0, 2},
    };
    ConnectQueue();
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        module.requests.clear();
        SetDataHashPartial(row.dataHash);
        CInGameState inGame(&module, &events, &blueprint, nullptr, Match(row.host), &queue, "anon-9",
                            CPrivateMatchInvite());
        inGame.ApplyConfiguration(row.configuration);
        inGame.ApplyConfigurationOverride(nlohmann::json::object());
        EXPECT_EQ(TakeSentOf<LegacyNet::CEnableReplayMessage>(queue), row.replays);
        size_t hides = 0;
        for (const auto* request : module.On("/matchmaking/update"))
            hides += request->body["modify"].value("metadata.visible", "") == "set:false" ? 1 : 0;
        EXPECT_EQ(hides, row.hides);
    }
}

TEST_F(RelayRoadStates, TheCleanUpTimerGoesOutOnceEvenAcrossAReconnect)
{
    ConnectQueue();
    CInGameState inGame(&module, &events, &blueprint, nullptr, Match(true), &queue, "anon-9", CPrivateMatchInvite());
    inGame.Process(FrameOf(0.1f));
    inGame.Process(FrameOf(0.1f));
    EXPECT_EQ(TakeSentOf<LegacyNet::CSetCleanupTimerMessage>(queue), 1u);
    queue.Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
    inGame.Process(FrameOf(0.1f));
    ConnectQueue();
    inGame.Process(FrameOf(0.1f));
    EXPECT_EQ(TakeSentOf<LegacyNet::CSetCleanupTimerMessage>(queue), 0u);
}

TEST_F(RelayRoadStates, AnInvitedPlayerClearsItsInvitationOncePerProviderId)
{
    CPrivateMatchInvite invite;
    invite.providerIDs = {"st-1", "br-1"};
    struct SCase
    {
        bool privateMatch;
        bool creator;
        size_t removals;
    };
    for (const SCase row : {SCase{true, false, 2}, SCase{true, true, 0}, SCase{false, false, 0}})
    {
        module.requests.clear();
        blueprint.privateMatch = row.privateMatch;
        blueprint.creator = row.creator;
        CInGameState inGame(&module, &events, &blueprint, nullptr, Match(row.creator), &queue, "anon-9", invite);
        const auto removals = module.On("/matchmaking/invite/remove");
        ASSERT_EQ(removals.size(), row.removals);
        if (row.removals == 2)
        {
            EXPECT_EQ(removals[0]->body["providerId"], "br-1") << "in ascending order";
            EXPECT_EQ(removals[1]->body["providerId"], "st-1");
        }
    }
}

TEST_F(RelayRoadStates, AFinishedMatchLeadsToCleanUpLeaveOrIdleByItsFlagAndTheCreator)
{
    struct SCase
    {
        const char* name;
        bool privateMatch;
        bool creator;
        bool finished;
        eState next;
    };
    const SCase cases[] = {
        {"screens leave without a match", false, false, false, MatchmakingState::eIdle},
        {"public match", false, false, true, MatchmakingState::eCleanupMatch},
        {"private creator", true, true, true, MatchmakingState::eCleanupMatch},
        {"private invitee", true, false, true, MatchmakingState::eLeaveMatch},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        blueprint.privateMatch = row.privateMatch;
        blueprint.creator = row.creator;
        CInGameState inGame(&module, &events, &blueprint, nullptr, Match(row.creator), &queue, "anon-9",
                            CPrivateMatchInvite());
        events.SendEvent(&events,
                         std::make_unique<MatchmakingEvents::CFinishedMatchEvent>(Match(row.creator), row.finished));
        eState next;
        auto state = TakeNext(inGame, next);
        EXPECT_EQ(next, row.next);
    }
}

TEST_F(RelayRoadStates, TheDurationAndTheCreatorsLostGuestReachTheRecord)
{
    blueprint.privateMatch = true;
    blueprint.creator = true;
    CInGameState inGame(&module, &events, &blueprint, nullptr, Match(true), &queue, "anon-9", CPrivateMatchInvite());
    events.SendEvent(&events, std::make_unique<MatchmakingEvents::CSetMatchDurationEvent>(123456));
    ASSERT_EQ(module.On("/matchmaking/update").size(), 1u);
    EXPECT_EQ(module.On("/matchmaking/update")[0]->body["modify"]["metadata.duration"], "set:123456");
    events.SendEvent(&events, std::make_unique<MatchmakingEvents::CLobbyOpponentDisconnected>());
    eState next;
    auto remove = TakeNext(inGame, next);
    EXPECT_EQ(next, MatchmakingState::eRemovePlayerFromMatch);
    EXPECT_NE(dynamic_cast<CRemovePlayerFromMatchState*>(remove.get()), nullptr);
}

// --- The rematch sync and the tournament update ---

TEST_F(RelayRoadStates, ARematchIsAnnouncedOnceAndProceedsToTheRelay)
{
    blueprint.rematch = true;
    CRematchSyncState sync(&module, &events, &blueprint, nullptr, Match(true), 1);
    for (int frame = 0; frame < 5; ++frame)
        sync.Process(FrameOf(1.0f));
    EXPECT_EQ(road.rematchReady, 1);
    events.SendEvent(&events, std::make_unique<MatchmakingEvents::CRematchProceedEvent>());
    eState next;
    auto relay = TakeNext(sync, next);
    EXPECT_EQ(next, MatchmakingState::eConnectToRelay);
    auto* connect = dynamic_cast<CConnectToRelayState*>(relay.get());
    ASSERT_NE(connect, nullptr);
    EXPECT_FALSE(connect->IsSpectator());
    EXPECT_TRUE(module.requests.empty()) << "no request to the match-maker";
}

TEST_F(RelayRoadStates, ARematchTheLobbyNeverConfirmsEndsAtItsDeadline)
{
    blueprint.rematch = true;
    CRematchSyncState sync(&module, &events, &blueprint, nullptr, Match(true), 1);
    sync.ApplyConfiguration({{"rematch_sync", {{"deadline", 5}}}});
    for (int frame = 0; frame < 5; ++frame)
        sync.Process(FrameOf(1.0f));
    EXPECT_FALSE(sync.HasNextState());
    sync.Process(FrameOf(1.0f));
    EXPECT_EQ(heard.names, (std::vector<std::string>{"finished"}));
    eState next;
    auto idle = TakeNext(sync, next);
    EXPECT_EQ(next, MatchmakingState::eIdle);
}

TEST_F(RelayRoadStates, ATournamentUpdateFailsAfterItsThirdAttemptUnlessAPostSucceeds)
{
    blueprint.tournament.id = "T1";
    {
        CUpdateTournamentState update(&module, &events, &blueprint, nullptr, Match(true), 1);
        float waited = 0.0f;
        while (!update.IsStopped() && waited < 30.0f)
        {
            update.Process(FrameOf(0.5f));
            waited += 0.5f;
        }
        // Attempts in the first frame and 6 and 12 s after it; failure in the frame after the third.
        EXPECT_FLOAT_EQ(waited, 13.0f);
        EXPECT_EQ(heard.names, (std::vector<std::string>{"error:invite_player", "finished"}));
    }
    {
        CUpdateTournamentState update(&module, &events, &blueprint, nullptr, Match(true), 1);
        update.ApplyConfiguration({{"invite_player", {{"attempts_before_error", 5}}}});
        EXPECT_EQ(update.GetInitialAttempts(), 5u);
        update.Process(FrameOf(0.5f));
        events.SendEvent(&events, std::make_unique<Tournament::MapStateResultEvent>(
                                      false, Tournament::EError::ERR_TOURNAMENT_UNKNOWN, blueprint.tournament));
        EXPECT_FALSE(update.HasNextState());
        events.SendEvent(&events, std::make_unique<Tournament::MapStateResultEvent>(
                                      true, Tournament::EError::ERR_TOURNAMENT_NO_ERROR, blueprint.tournament));
        eState next;
        auto relay = TakeNext(update, next);
        EXPECT_EQ(next, MatchmakingState::eConnectToRelay);
    }
}
