// test-labels: threads
// The spectator's waiting state: asking to watch, the relay's answers, feeding the two watched
// players' clients, and a spectator joining a running match on the double's relay.
#include "Game/Objects/Matchmaking/States/SpectateWaitingState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameEventNetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameNetTickMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetConnectionManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpecifyMatchTicketMessage.h"
#include "Game/Events/LiveStatsChangedEvent.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Events/MatchNetworkEvents.h"
#include "Game/Events/NetworkMessageTranslator.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "services/Relay/RelayServer.h"
#include "tests/Support/TempDir.h"

namespace
{
using CLM = CLegacyNetConnectionManager;

SGameTime SpectateFrame(float seconds)
{
    SGameTime time;
    time.fDeltaTime = seconds;
    return time;
}

CNetworkMessage GameEvent(const SNetworkEventData& payload)
{
    CNetworkEventWriter writer;
    payload.Serialise(writer);
    const std::vector<uint8_t>& bytes = writer.GetBytes();
    return LegacyNet::CGameEventNetworkMessage(std::string(bytes.begin(), bytes.end()));
}

// What a player sends before its game: who it is, its lobby, that it loaded, its farmers.
std::vector<CNetworkMessage> PreGameMessages(const std::string& name)
{
    SSendingPlayerInfo info;
    info.accountId = name;
    SOpponentLobbyLoaded lobby;
    lobby.roomName = "room of " + name;
    return {GameEvent(info), GameEvent(lobby), GameEvent(SOpponentLoaded()),
            GameEvent(SOpponentDeclaredRazeviFarmers())};
}

// The events the state posts for the screens.
class CSpectateEventLog : public CObserver<MatchmakingEvents::CSpectateReadyEvent>,
                          public CObserver<MatchmakingEvents::CSpectateFailedEvent>,
                          public CObserver<CLiveStatsChangedEvent>
{
public:
    explicit CSpectateEventLog(CEventManager* events)
    {
        CObserver<MatchmakingEvents::CSpectateReadyEvent>::Subscribe(events);
        CObserver<MatchmakingEvents::CSpectateFailedEvent>::Subscribe(events);
        CObserver<CLiveStatsChangedEvent>::Subscribe(events);
    }
    void HandleEvent(MatchmakingEvents::CSpectateReadyEvent* event) override { ready.push_back(event->m_pClients); }
    void HandleEvent(MatchmakingEvents::CSpectateFailedEvent* event) override
    {
        failed.push_back({event->m_bMatchFinished, event->m_bMatchFull});
    }
    void HandleEvent(CLiveStatsChangedEvent* event) override { stats.push_back({event->m_Views, event->m_Likes}); }

    std::vector<Replays::tSharedSpectateClients> ready;
    std::vector<std::pair<bool, bool>> failed;
    std::vector<std::pair<int32_t, int32_t>> stats;
};

// A spectator's queue connected to a listener that never answers, so everything the state sends
// stays in the queue's send list, where the test counts it.
class SpectateWaiting : public ::testing::Test
{
protected:
    SpectateWaiting()
    {
        LegacyNet::SLegacyConnectSettings settings;
        settings.ipv4RewritePattern = "{}.{}.{}.{}";
        LegacyNet::SetConnectSettings(settings);
    }
    ~SpectateWaiting() override { LegacyNet::SetConnectSettings(LegacyNet::SLegacyConnectSettings()); }

    void ConnectQueue()
    {
        m_queue.AttemptConnection(REALTIME_PROTOCOL_TARN, false,
                                  SNetworkHost{"127.0.0.1", "", m_listener.local_endpoint().port()});
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        unsigned int frame = 0;
        while (!m_queue.GetHasConnected() && std::chrono::steady_clock::now() < limit)
        {
            m_queue.Process(++frame, SpectateFrame(0.0f));
            m_manager.ProcessConnections(SpectateFrame(0.0f));
            std::this_thread::yield();
        }
        ASSERT_TRUE(m_queue.GetHasConnected());
    }

    std::unique_ptr<CSpectateWaitingState> MakeState(CLegacyNetworkQueue* queue)
    {
        CMatchData match;
        match.m_MatchID = "watched";
        match.m_PlayerGlobalID = "SPECTATOR";
        return std::make_unique<CSpectateWaitingState>(nullptr, &m_events, &m_blueprint, nullptr, match, queue,
                                                       0x1234u);
    }

    void Answer(bool joined, bool finished, bool full)
    {
        SSpectatorJoinResponse answer;
        answer.joined = joined;
        answer.matchFinished = finished;
        answer.matchFull = full;
        CGameNetworkEvent<eNET_SpectatorJoinResponse> event(&answer);
        m_events.SendEvent(event);
    }

    void Forward(const CNetworkMessage& message, float time, uint32_t player)
    {
        CReplayedNetworkMessage event(message, time, player);
        m_events.SendEvent(event);
    }

    CEventManager m_events;
    CSpectateEventLog m_heard{&m_events};
    CMatchmakingBlueprint m_blueprint;
    CLM m_manager;
    boost::asio::io_context m_io;
    boost::asio::ip::tcp::acceptor m_listener{m_io, {boost::asio::ip::make_address("127.0.0.1"), 0}};
    CLegacyNetworkQueue m_queue{nullptr, 60.0f, 2.0f, 1446, true, false};
};
} // namespace

TEST_F(SpectateWaiting, TheJoinIsSentEverySixSecondsUntilAnsweredAndNeverAfter)
{
    ConnectQueue();
    const size_t before = m_queue.PendingSendMessageCount();
    auto state = MakeState(&m_queue);
    state->Process(SpectateFrame(0.016f));
    EXPECT_EQ(m_queue.PendingSendMessageCount(), before + 1) << "the first frame asks";
    for (int i = 0; i < 5; ++i)
        state->Process(SpectateFrame(1.0f));
    EXPECT_EQ(m_queue.PendingSendMessageCount(), before + 1) << "not before six seconds";
    state->Process(SpectateFrame(1.0f));
    EXPECT_EQ(m_queue.PendingSendMessageCount(), before + 2);

    Answer(true, false, false);
    for (int i = 0; i < 20; ++i)
        state->Process(SpectateFrame(1.0f));
    EXPECT_EQ(m_queue.PendingSendMessageCount(), before + 2) << "never after an answer";
    EXPECT_TRUE(m_heard.failed.empty());
}

TEST_F(SpectateWaiting, TheJoinAnswerDecidesBetweenWatchingAndFailingWithItsReasons)
{
    struct SCase
    {
        const char* name;
        bool joined, finished, full;
        bool fails;
        std::pair<bool, bool> reasons;
    };
    const SCase cases[] = {
        {"joined", true, false, false, false, {false, false}},
        {"joined but finished", true, true, false, true, {true, false}},
        {"full", false, false, true, true, {false, true}},
        {"refused without a reason", false, false, false, true, {false, false}},
    };
    ConnectQueue();
    for (const SCase& row : cases)
    {
        m_heard.failed.clear();
        auto state = MakeState(&m_queue);
        state->Process(SpectateFrame(0.016f));
        Answer(row.joined, row.finished, row.full);
        state->Process(SpectateFrame(0.016f));
        state->Process(SpectateFrame(0.016f));
        EXPECT_TRUE(state->IsJoinAnswered()) << row.name;
        ASSERT_EQ(m_heard.failed.size(), row.fails ? 1u : 0u) << row.name;
        if (row.fails)
        {
            EXPECT_EQ(m_heard.failed[0], row.reasons) << row.name;
        }
    }
}

TEST_F(SpectateWaiting, AConnectionThatIsDownFailsTheJoinWithoutReasons)
{
    auto state = MakeState(&m_queue);
    state->Process(SpectateFrame(0.016f));
    EXPECT_EQ(m_queue.PendingSendMessageCount(), 0u);
    ASSERT_EQ(m_heard.failed.size(), 1u);
    EXPECT_EQ(m_heard.failed[0], std::make_pair(false, false));
    // Posted once.
    state->Process(SpectateFrame(6.0f));
    EXPECT_EQ(m_heard.failed.size(), 1u);
}

TEST_F(SpectateWaiting, BothPlayersReadyStartTogetherAtTheLaterReadyTimeAndOtherIndicesAreDropped)
{
    auto state = MakeState(nullptr);
    const std::vector<CNetworkMessage> pregame = PreGameMessages("ann");
    for (size_t i = 0; i < pregame.size(); ++i)
    {
        Forward(pregame[i], 1.0f + static_cast<float>(i), 0);
        // A third player's messages reach no client.
        Forward(pregame[i], 9.0f, 2);
    }
    EXPECT_TRUE((*state->GetSpectateClients())[0].GetIsReadyForGame());
    EXPECT_FALSE((*state->GetSpectateClients())[1].GetIsReadyForGame());
    const std::vector<CNetworkMessage> other = PreGameMessages("bob");
    for (size_t i = 0; i < other.size(); ++i)
        Forward(other[i], 2.5f + static_cast<float>(i), 1);

    // The join failed in this frame too (no connection): the ready event wins.
    state->Process(SpectateFrame(0.016f));
    ASSERT_EQ(m_heard.ready.size(), 1u);
    EXPECT_TRUE(m_heard.failed.empty());
    const Replays::tSharedSpectateClients& clients = m_heard.ready[0];
    EXPECT_EQ((*clients)[0].GetReadyTime(), 4.0f);
    EXPECT_EQ((*clients)[1].GetReadyTime(), 5.5f);
    for (const Replays::CSpectateClient& client : *clients)
        EXPECT_EQ(client.GetGameStartTimeOffset(), 5.5f);
    EXPECT_EQ((*clients)[1].GetPlayerInfo().accountId, "bob");
    EXPECT_EQ((*clients)[0].GetRoomName(), "room of ann");
    state->Process(SpectateFrame(0.016f));
    EXPECT_EQ(m_heard.ready.size(), 1u);
}

TEST_F(SpectateWaiting, ViewerCountsArePassedOnAndOnlyTheSpectatorsQuitLeaves)
{
    auto state = MakeState(nullptr);
    SSpectatorStats stats;
    stats.views = 4;
    stats.likes = 2;
    CGameNetworkEvent<eNET_SpectatorStats> event(&stats);
    m_events.SendEvent(event);
    m_events.SendEvent(event);
    EXPECT_EQ(m_heard.stats, (std::vector<std::pair<int32_t, int32_t>>{{4, 2}, {4, 2}}));

    CStopSpectatingEvent died(1);
    m_events.SendEvent(died);
    EXPECT_FALSE(state->HasNextState());
    CStopSpectatingEvent quit(0);
    m_events.SendEvent(quit);
    MatchmakingState::eState next = MatchmakingState::eNone;
    std::unique_ptr<CMatchmakingState> successor;
    ASSERT_TRUE(state->GetNextState(next, successor));
    EXPECT_EQ(next, MatchmakingState::eIdle);
    EXPECT_EQ(successor, nullptr);
}

namespace
{
// Two players and a spectator on the double's relay, stepped frame by frame.
class SpectateOnRelay : public ::testing::Test
{
protected:
    SpectateOnRelay()
    {
        LegacyNet::SLegacyConnectSettings settings;
        settings.ipv4RewritePattern = "{}.{}.{}.{}";
        LegacyNet::SetConnectSettings(settings);
        m_relay.SetLog([](const std::string&) {});
        std::string error;
        EXPECT_TRUE(m_relay.Start(&error)) << error;
        m_time.fDeltaTime = 0.001f;
    }
    ~SpectateOnRelay() override
    {
        m_relay.Stop();
        LegacyNet::SetConnectSettings(LegacyNet::SLegacyConnectSettings());
    }

    // One frame: the queues, the manager, then what reached the spectator goes through the
    // translator as the game's network pass does.
    void Frame()
    {
        ++m_frame;
        for (CLegacyNetworkQueue* queue : {&m_host, &m_guest, &m_spectator})
            queue->Process(m_frame, m_time);
        m_manager.ProcessConnections(m_time);
        CNetworkMessage message;
        while (m_spectator.Poll(message))
            NetworkMessageTranslator(&m_events, message, m_tick);
        for (size_t p = 0; p < 2; ++p)
        {
            CLegacyNetworkQueue* player = p == 0 ? &m_host : &m_guest;
            while (player->Poll(message))
            {
                std::string tag;
                if (message.Retrieve(&tag) && tag == "GE")
                    ++m_gameEventsReceived[p];
            }
        }
    }

    // The game events each player (host, guest) has been forwarded.
    std::array<int, 2> m_gameEventsReceived{};

    bool FramesUntil(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            Frame();
            std::this_thread::yield();
        }
        return true;
    }

    void Connect(CLegacyNetworkQueue& queue)
    {
        queue.AttemptConnection(REALTIME_PROTOCOL_TARN, false, SNetworkHost{"127.0.0.1", "", m_relay.GetPort()});
        ASSERT_TRUE(FramesUntil([&] { return queue.GetHasConnected(); }));
    }

    static kesh5::relay::SRelaySettings RecordingInto(const CTempDir& folder)
    {
        kesh5::relay::SRelaySettings settings;
        settings.recordingFolder = folder.Path().string();
        return settings;
    }

    CTempDir m_folder;
    kesh5::relay::CRelayServer m_relay{RecordingInto(m_folder)};
    CLM m_manager;
    CEventManager m_events;
    LegacyNet::CGameNetTickMessage m_tick;
    CLegacyNetworkQueue m_host{nullptr, 60.0f, 2.0f, 1446, true, false};
    CLegacyNetworkQueue m_guest{nullptr, 60.0f, 2.0f, 1446, true, false};
    CLegacyNetworkQueue m_spectator{nullptr, 60.0f, 2.0f, 1446, true, false};
    SGameTime m_time;
    unsigned int m_frame = 0;
};
} // namespace

TEST_F(SpectateOnRelay, ASpectatorJoiningARunningMatchGetsTheBacklogThenLiveTicks)
{
    const std::string matchId = "running-match";
    const uint32_t checksum = CalculateMatchCRC(matchId);
    Connect(m_host);
    Connect(m_guest);
    m_host.Send(LegacyNet::CSpecifyMatchTicketMessage(checksum, 0, 30.0f, 6.0f, false, matchId));
    m_guest.Send(LegacyNet::CSpecifyMatchTicketMessage(checksum, 1, 30.0f, 6.0f, false, matchId));
    for (const CNetworkMessage& message : PreGameMessages("host"))
        m_host.Send(message);
    for (const CNetworkMessage& message : PreGameMessages("guest"))
        m_guest.Send(message);
    m_host.Send(LegacyNet::CGameNetTickMessage(1.0, 20, 1.0f, 1, 650.0, 250.0));
    for (int i = 0; i < 50; ++i)
        Frame();

    Connect(m_spectator);
    CSpectateEventLog heard(&m_events);
    CMatchData match;
    match.m_MatchID = matchId;
    match.m_PlayerGlobalID = "SPECTATOR";
    CMatchmakingBlueprint blueprint;
    CSpectateWaitingState state(nullptr, &m_events, &blueprint, nullptr, match, &m_spectator, checksum);
    ASSERT_TRUE(FramesUntil(
        [&]
        {
            state.Process(m_time);
            return !heard.ready.empty() || !heard.failed.empty();
        }));
    ASSERT_EQ(heard.ready.size(), 1u);
    Replays::CSpectateClient& host = (*heard.ready[0])[0];
    EXPECT_EQ(host.GetPlayerInfo().accountId, "host");
    EXPECT_EQ((*heard.ready[0])[1].GetPlayerInfo().accountId, "guest");
    // The host's tick from before the join waits in the backlog.
    ASSERT_TRUE(FramesUntil([&] { return host.GetPendingCount() >= 1; }));

    // A live tick follows it, and both come out as ticks on the host's board.
    struct STicks : CObserver<CGameNetworkEvent<eNET_GameNetTick>>
    {
        void HandleEvent(CGameNetworkEvent<eNET_GameNetTick>* event) override
        {
            rounds.push_back(dynamic_cast<const SGameNetTick*>(event->m_pPayload)->tick.m_uRound);
        }
        std::vector<uint32_t> rounds;
    } ticks;
    ticks.Subscribe(host.GetOutputEventManager());
    const LegacyNet::CGameNetTickMessage first(1.0, 20, 1.0f, 1, 650.0, 250.0);
    m_host.Send(LegacyNet::CGameNetTickMessage(first, 3.0, 20, 1.0f, 2, 700.0, 250.0));
    ASSERT_TRUE(FramesUntil(
        [&]
        {
            state.Process(m_time);
            return host.GetPendingCount() >= 2;
        }));
    host.Process(0.016f, 1000.0f);
    EXPECT_EQ(ticks.rounds, (std::vector<uint32_t>{1, 2}));
    // The viewer count reached the spectator too.
    EXPECT_FALSE(heard.stats.empty());
    ticks.Unsubscribe(host.GetOutputEventManager());
}

namespace
{
// A replay file read as the game reads one: header text and value, the count, then per record its
// time, player index and message.
struct SRecorded
{
    double time = 0.0;
    uint32_t player = 0;
    CNetworkMessage message;
};

bool ReadRecording(const std::string& bytes, std::vector<SRecorded>& out)
{
    size_t at = 0;
    const auto take = [&](void* into, size_t width)
    {
        if (bytes.size() - at < width)
            return false;
        std::memcpy(into, bytes.data() + at, width);
        at += width;
        return true;
    };
    uint32_t headerLength = 0;
    uint32_t headerValue = 0;
    uint32_t count = 0;
    if (!take(&headerLength, 4) || bytes.size() - at < headerLength)
        return false;
    at += headerLength;
    if (!take(&headerValue, 4) || !take(&count, 4))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        SRecorded record;
        uint32_t length = 0;
        if (!take(&record.time, 8) || !take(&record.player, 4) || !take(&length, 4) || length == 0 ||
            bytes.size() - at < length)
            return false;
        for (uint32_t b = 0; b < length; ++b)
            record.message.Add(static_cast<unsigned char>(bytes[at + b]));
        at += length;
        out.push_back(std::move(record));
    }
    return true;
}
} // namespace

TEST_F(SpectateOnRelay, ARecordedMatchReadsBackIntoTwoClientsReadyToReplayIt)
{
    const std::string matchId = "recorded-match";
    const uint32_t checksum = CalculateMatchCRC(matchId);
    Connect(m_host);
    Connect(m_guest);
    m_host.Send(LegacyNet::CSpecifyMatchTicketMessage(checksum, 0, 30.0f, 6.0f, false, matchId));
    m_guest.Send(LegacyNet::CSpecifyMatchTicketMessage(checksum, 1, 30.0f, 6.0f, false, matchId));
    CNetworkMessage record;
    record.Add("ERPLY");
    m_host.Send(record);
    for (const CNetworkMessage& message : PreGameMessages("host"))
        m_host.Send(message);
    for (const CNetworkMessage& message : PreGameMessages("ghost"))
        m_guest.Send(message);
    SOpponentRoundComplete round;
    round.round = 3;
    m_guest.Send(GameEvent(round));
    // Each side has had all the other's game events forwarded, so the relay has recorded them all.
    ASSERT_TRUE(FramesUntil([this] { return m_gameEventsReceived[0] >= 5 && m_gameEventsReceived[1] >= 4; }));
    m_relay.Stop();

    std::ifstream in(m_folder.Path() / (matchId + ".replay"), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<SRecorded> records;
    ASSERT_TRUE(ReadRecording(bytes, records));
    ASSERT_EQ(records.size(), 9u);

    std::array<Replays::CSpectateClient, 2> clients;
    clients[1].SetPlayerID(1);
    for (const SRecorded& entry : records)
        clients[entry.player].ReceiveMessage(entry.message, static_cast<float>(entry.time));
    ASSERT_TRUE(clients[0].GetIsReadyForGame());
    ASSERT_TRUE(clients[1].GetIsReadyForGame());
    EXPECT_EQ(clients[1].GetPlayerInfo().accountId, "ghost");
    // The guest's round result waits for its time after the start; then it comes out.
    const float start = std::max(clients[0].GetReadyTime(), clients[1].GetReadyTime());
    clients[1].SetGameStartTimeOffset(start);
    ASSERT_EQ(clients[1].GetPendingCount(), 1u);
    struct SRounds : CObserver<CGameNetworkEvent<eNET_OpponentRoundComplete>>
    {
        void HandleEvent(CGameNetworkEvent<eNET_OpponentRoundComplete>* event) override
        {
            rounds.push_back(static_cast<const SOpponentRoundComplete*>(event->m_pPayload)->round);
        }
        std::vector<int32_t> rounds;
    } heard;
    heard.Subscribe(clients[1].GetOutputEventManager());
    clients[1].Process(0.016f, 3600.0f);
    EXPECT_EQ(heard.rounds, std::vector<int32_t>{3});
    heard.Subscribe(nullptr);
}
