// test-labels: threads
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include <boost/asio.hpp>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetConnectionManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/PlayerDefeatedMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpecifyMatchTicketReconnectResponseMessage.h"
#include "Framework/NewFramework/Networking/Protocols/Realtime/RAVoduz/RAVoduz.h"
#include "services/Relay/RelayServer.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/LossyTcpProxy.h"
#include "tests/services/Relay/RelayTestMessages.h"

namespace
{
using namespace RelayTestMessages;
using CLM = CLegacyNetConnectionManager;

class RelayMatch : public ::testing::Test
{
protected:
    RelayMatch()
    {
        LegacyNet::SLegacyConnectSettings settings;
        settings.ipv4RewritePattern = "{}.{}.{}.{}"; // the double's relay is addressed as it is
        LegacyNet::SetConnectSettings(settings);
        m_relay.SetLog(
            [this](const std::string& line)
            {
                std::lock_guard<std::mutex> lock(m_relayLogMutex);
                m_relayLog.push_back(line);
            });
        std::string error;
        EXPECT_TRUE(m_relay.Start(&error)) << error;
        // Short frames: the loop runs far faster than real time, and a side that connects first
        // must not reach its dead-man limit while the other is still connecting.
        m_time.fDeltaTime = 0.001f;
    }
    ~RelayMatch() override
    {
        if (HasFailure())
        {
            std::lock_guard<std::mutex> lock(m_relayLogMutex);
            for (const std::string& line : m_relayLog)
                std::fprintf(stderr, "relay log: %s\n", line.c_str());
        }
        m_relay.Stop();
        LegacyNet::SetConnectSettings(LegacyNet::SLegacyConnectSettings());
    }

    // One frame of the game loop: the queues, then the manager.
    void Frame()
    {
        ++m_frame;
        m_a.Process(m_frame, m_time);
        m_b.Process(m_frame, m_time);
        m_manager.ProcessConnections(m_time);
    }

    // Runs frames until the condition holds; the limit only stops a broken test.
    bool FramesUntil(const std::function<bool()>& done, double limitSeconds = 20.0)
    {
        auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            Frame();
            // A frame a millisecond rather than a spin, which would take a core from the other
            // tests running beside this one.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    void ConnectBoth(eRealtimeProtocol protocolA, eRealtimeProtocol protocolB, uint16_t portA, uint16_t portB = 0)
    {
        m_a.AttemptConnection(protocolA, false, SNetworkHost{"127.0.0.1", "", portA});
        m_b.AttemptConnection(protocolB, false, SNetworkHost{"127.0.0.1", "", portB ? portB : m_relay.GetPort()});
        ASSERT_TRUE(FramesUntil([&] { return m_a.GetHasConnected() && m_b.GetHasConnected(); }));
        m_a.Send(Ticket(0, "match-1"));
        m_b.Send(Ticket(1, "match-1"));
    }

    CLM m_manager;
    kesh5::relay::CRelayServer m_relay;
    std::mutex m_relayLogMutex;
    std::vector<std::string> m_relayLog;
    CLegacyNetworkQueue m_a{nullptr, 60.0f, 2.0f, 1446, true, false};
    CLegacyNetworkQueue m_b{nullptr, 60.0f, 2.0f, 1446, true, false};
    SGameTime m_time;
    unsigned int m_frame = 0;
};
} // namespace

TEST_F(RelayMatch, TwoQueuesExchangeMessagesThroughTheRelay)
{
    CCaptureLog log;
    // Both on the RAVoduz road: a TARN player is never paired with a RAVoduz one.
    ConnectBoth(REALTIME_PROTOCOL_RAVODUZ_V1, REALTIME_PROTOCOL_RAVODUZ_V1, m_relay.GetPort());
    EXPECT_EQ(m_a.GetConnectedHost().host, "127.0.0.1");
    m_a.Send(Numbered(1));
    m_b.Send(Numbered(2));
    CNetworkMessage atA;
    CNetworkMessage atB;
    bool gotA = false;
    bool gotB = false;
    ASSERT_TRUE(FramesUntil(
        [&]
        {
            gotA = gotA || PollFromPlayer(m_a, atA);
            gotB = gotB || PollFromPlayer(m_b, atB);
            return gotA && gotB;
        }));
    uint32_t number = 0;
    ASSERT_TRUE(ReadNumbered(atB, number));
    EXPECT_EQ(number, 1u);
    ASSERT_TRUE(ReadNumbered(atA, number));
    EXPECT_EQ(number, 2u);

    // Latency tests come back from the relay; the reports stay there.
    m_time.fDeltaTime = 0.5f;
    double ping = -1;
    ASSERT_TRUE(FramesUntil([&] { return m_a.DigestPlayerPing(ping); }));
    EXPECT_GE(ping, 0.0);
    EXPECT_EQ(m_b.GetReceiveQueueSize(), 0u);

    // One side leaves: the other hears "DC".
    m_a.Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
    CNetworkMessage notice;
    ASSERT_TRUE(FramesUntil([&] { return PollFromPlayer(m_b, notice); }));
    EXPECT_EQ(TagOf(notice), "DC");
}

// A loop waiting for the opponent can sleep on the socket: the wait ends when bytes arrive, ends
// empty when none come, and never waits on a connection that has no socket.
TEST_F(RelayMatch, WaitingForIncomingEndsWhenTheOpponentsMessageArrivesAndNeverWaitsWithoutASocket)
{
    EXPECT_FALSE(m_manager.WaitForIncoming(12345, 0)) << "no such connection";
    ConnectBoth(REALTIME_PROTOCOL_TARN, REALTIME_PROTOCOL_TARN, m_relay.GetPort());
    // The relay answers each ticket to its sender alone; once both have read their answers,
    // nothing more is on its way to A.
    bool answeredA = false;
    bool answeredB = false;
    ASSERT_TRUE(FramesUntil(
        [&]
        {
            CNetworkMessage message;
            while (m_a.Poll(message))
                answeredA = answeredA || TagOf(message) == "TKR";
            while (m_b.Poll(message))
                answeredB = answeredB || TagOf(message) == "TKR";
            return answeredA && answeredB;
        }));
    EXPECT_FALSE(m_manager.WaitForIncoming(m_a.GetConnectionHandle(), 20)) << "nothing was sent to A";

    // Each frame now writes what is queued. A connected first, so a frame reads A's socket before
    // it writes B's message: the wait sees the bytes arrive. Should that order ever change,
    // another message is tried.
    m_time.fDeltaTime = 0.01f;
    bool woke = false;
    uint32_t sent = 0;
    while (!woke && sent < 5)
    {
        m_b.Send(Numbered(++sent));
        Frame();
        woke = m_manager.WaitForIncoming(m_a.GetConnectionHandle(), 2000);
    }
    ASSERT_TRUE(woke);
    CNetworkMessage atA;
    ASSERT_TRUE(FramesUntil([&] { return PollFromPlayer(m_a, atA); }));
    uint32_t number = 0;
    ASSERT_TRUE(ReadNumbered(atA, number));
    EXPECT_EQ(number, 1u);
}

TEST_F(RelayMatch, ADefeatReturnsMarkedToItsSenderAndUnmarkedToTheOpponentAndRelayNoticesAreNotForwarded)
{
    ConnectBoth(REALTIME_PROTOCOL_TARN, REALTIME_PROTOCOL_TARN, m_relay.GetPort());

    // The loser reports its defeat (flag clear, as a client sends it) and tries relay notices.
    m_a.Send(LegacyNet::CPlayerDefeatedMessage(LegacyNet::CPlayerDefeatedMessage::eDefeated, false));
    m_a.Send(LegacyNet::CSpecifyMatchTicketReconnectResponseMessage(true, true));
    for (const char* tag : {"DC", "DCD", "DHR", "SJRR", "RPLYD", "SSM"})
    {
        CNetworkMessage notice;
        notice.Add(tag);
        m_a.Send(notice);
    }
    // A defeat that lies about whose it is: the relay sets the flag by who sent it.
    m_a.Send(LegacyNet::CPlayerDefeatedMessage(LegacyNet::CPlayerDefeatedMessage::eSurrendered, true));
    m_a.Send(Numbered(5));

    std::vector<CNetworkMessage> atA;
    std::vector<CNetworkMessage> atB;
    ASSERT_TRUE(FramesUntil(
        [&]
        {
            CNetworkMessage message;
            while (PollFromPlayer(m_a, message))
                atA.push_back(message);
            while (PollFromPlayer(m_b, message))
                atB.push_back(message);
            return atA.size() >= 2 && atB.size() >= 3;
        }));

    // The loser hears its own defeats back, flagged.
    ASSERT_EQ(atA.size(), 2u);
    for (size_t i = 0; i < atA.size(); ++i)
    {
        LegacyNet::CPlayerDefeatedMessage own;
        ASSERT_TRUE(own.Deserialize(atA[i])) << i;
        EXPECT_TRUE(own.m_bFlag) << i;
        EXPECT_EQ(own.m_Reason, i == 0 ? LegacyNet::CPlayerDefeatedMessage::eDefeated
                                       : LegacyNet::CPlayerDefeatedMessage::eSurrendered);
    }

    // The other player hears them unflagged, then the game message: nothing of the notices.
    ASSERT_EQ(atB.size(), 3u);
    for (size_t i = 0; i < 2; ++i)
    {
        LegacyNet::CPlayerDefeatedMessage other;
        ASSERT_TRUE(other.Deserialize(atB[i])) << i;
        EXPECT_FALSE(other.m_bFlag) << i;
        EXPECT_EQ(other.m_Reason, i == 0 ? LegacyNet::CPlayerDefeatedMessage::eDefeated
                                         : LegacyNet::CPlayerDefeatedMessage::eSurrendered);
    }
    uint32_t number = 0;
    ASSERT_TRUE(ReadNumbered(atB[2], number));
    EXPECT_EQ(number, 5u);
}

TEST_F(RelayMatch, RelayClosingTheConnectionIsReportedWithItsReason)
{
    // Frames without time: nothing is sent (no latency test either), so the relay ends the stream
    // cleanly instead of resetting it over unread bytes.
    m_time.fDeltaTime = 0.0f;
    m_b.AttemptConnection(REALTIME_PROTOCOL_TARN, false, SNetworkHost{"127.0.0.1", "", m_relay.GetPort()});
    ASSERT_TRUE(FramesUntil([&] { return m_b.GetHasConnected(); }));
    ASSERT_TRUE(FramesUntil([&] { return m_relay.GetAcceptedCount() == 1; }));
    m_relay.Stop();
    ASSERT_TRUE(FramesUntil([&] { return m_b.GetConnectionStatus() == CLM::STATUS_DISCONNECTED; }));
    EXPECT_EQ(m_b.GetDisconnectReason(), "client closed connection");
}

TEST_F(RelayMatch, ConnectingToAPortWithoutListenerFails)
{
    CCaptureLog log;
    // A port held bound but not listening: connecting to it is refused, and nobody else takes it.
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket holder(io);
    holder.open(boost::asio::ip::tcp::v4());
    holder.bind({boost::asio::ip::make_address("127.0.0.1"), 0});
    uint16_t closedPort = holder.local_endpoint().port();

    m_a.AttemptConnection(REALTIME_PROTOCOL_TARN, false, SNetworkHost{"127.0.0.1", "", closedPort});
    ASSERT_TRUE(FramesUntil([&] { return m_a.GetConnectionStatus() == CLM::STATUS_CONNECTION_FAILED; }));
    bool logged = false;
    for (const std::string& line : log.lines)
        logged = logged || line.find("ERROR: Can't connect (") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_TRUE(FramesUntil([&] { return m_manager.GetConnectionCount() == 0; }));
}

TEST_F(RelayMatch, PeerThatStopsReadingIsDroppedAtTheTenthWriteRound)
{
    CCaptureLog log;
    CLossyTcpProxy proxy(m_relay.GetPort(), {});
    // Both on the RAVoduz road, so that the relay pairs them.
    ConnectBoth(REALTIME_PROTOCOL_RAVODUZ_V1, REALTIME_PROTOCOL_RAVODUZ_V1, proxy.GetPort());
    proxy.PauseReading(true);
    // Far more than the socket buffers hold.
    for (uint32_t i = 0; i < 1200; ++i)
    {
        CNetworkMessage big;
        big.Add("GE");
        big.Add(std::string(32000, 'x'));
        m_a.Send(big);
    }
    tConnectionHandle handle = m_a.GetConnectionHandle();
    ASSERT_TRUE(FramesUntil([&] { return m_manager.GetSendAttemptCounter(handle) >= 1; }));
    m_time.fDeltaTime = 0.25f;
    uint32_t rounds = 0;
    ASSERT_TRUE(FramesUntil(
        [&]
        {
            uint32_t attempts = m_manager.GetSendAttemptCounter(handle);
            if (attempts != 0xFFFFFFFFu)
                rounds = std::max(rounds, attempts);
            return m_a.GetConnectionStatus() == CLM::STATUS_DISCONNECTED;
        }));
    // The tenth round is the one that gives up.
    EXPECT_EQ(rounds, 10u);
    EXPECT_EQ(m_a.GetDisconnectReason(), "client will not ack");
    EXPECT_TRUE(log.HasLineEndingWith("Unreliable connection dropped"));
    proxy.PauseReading(false);
}

TEST_F(RelayMatch, StreamThatNeverEndsAFrameFillsTheBufferAndEndsTheConnection)
{
    CCaptureLog log;
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor server(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    m_a.AttemptConnection(REALTIME_PROTOCOL_TARN, false, SNetworkHost{"127.0.0.1", "", server.local_endpoint().port()});
    boost::asio::ip::tcp::socket peer(io);
    server.accept(peer);
    std::string stream = "TARN" + std::string(45000, 'x');
    boost::asio::write(peer, boost::asio::buffer(stream));
    ASSERT_TRUE(FramesUntil([&] { return m_a.GetConnectionStatus() == CLM::STATUS_DISCONNECTED; }));
    EXPECT_TRUE(log.HasLineEndingWith("ERROR: Packet buffer full - dropping buffered data"));
    EXPECT_EQ(m_a.GetDisconnectReason(), "packet buffer full");
}

// A frame whose start code is broken in the middle of a read ends the connection: the decoder
// must not pass over it to the next frame's start code and lose that message unseen.
TEST_F(RelayMatch, BrokenStartCodeBetweenFramesEndsTheConnectionInsteadOfSkippingAMessage)
{
    CCaptureLog log;
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor server(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    m_a.AttemptConnection(REALTIME_PROTOCOL_RAVODUZ_V1, false,
                          SNetworkHost{"127.0.0.1", "", server.local_endpoint().port()});
    boost::asio::ip::tcp::socket peer(io);
    server.accept(peer);
    ASSERT_TRUE(FramesUntil([&] { return m_a.GetHasConnected(); }));
    std::vector<unsigned char> stream;
    for (uint32_t number : {1u, 2u, 3u})
    {
        std::vector<unsigned char> frame;
        ASSERT_TRUE(RAVoduz::V1::EncodeMessage(frame, Numbered(number)));
        if (number == 2)
            frame.insert(frame.begin() + 1, 0x5a); // inside the start code
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    boost::asio::write(peer, boost::asio::buffer(stream));
    std::vector<uint32_t> received;
    ASSERT_TRUE(FramesUntil(
        [&]
        {
            CNetworkMessage message;
            uint32_t number = 0;
            while (m_a.Poll(message))
                if (ReadNumbered(message, number))
                    received.push_back(number);
            return m_a.GetConnectionStatus() == CLM::STATUS_DISCONNECTED;
        }));
    EXPECT_EQ(received, std::vector<uint32_t>{1u});
    EXPECT_EQ(m_a.GetDisconnectReason(), "invalid data");
}

TEST_F(RelayMatch, ConnectThatTimesOutFailsInsteadOfCountingAsConnected)
{
    CCaptureLog log;
    LegacyNet::SLegacyConnectSettings settings = LegacyNet::GetConnectSettings();
    settings.customConnectTimeout = 0.2f;
    LegacyNet::SetConnectSettings(settings);
    // A listener whose queue is full: the system leaves further connection requests unanswered.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t length = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i)
    {
        int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        fillers.push_back(filler);
    }
    m_a.AttemptConnection(REALTIME_PROTOCOL_TARN, false, SNetworkHost{"127.0.0.1", "", ntohs(address.sin_port)});
    ASSERT_TRUE(FramesUntil([&] { return m_manager.GetConnectionCount() == 0; }));
    EXPECT_EQ(m_a.GetConnectionStatus(), CLM::STATUS_CONNECTION_FAILED);
    bool timedOut = false;
    for (const std::string& line : log.lines)
        timedOut = timedOut || line.find("ERROR: Can't connect (Connection timed out)") != std::string::npos;
    EXPECT_TRUE(timedOut);
    for (int filler : fillers)
        ::close(filler);
    ::close(listener);
}

TEST_F(RelayMatch, MessageTheRoadCannotCarryWaitsWithoutEndlessRetries)
{
    // RAVoduz V2 is not carried on this road: the manager refuses its messages.
    CLegacyNetworkQueue queue(nullptr, 60.0f, 2.0f, m_relay.GetPort(), true, false);
    queue.AttemptConnection(REALTIME_PROTOCOL_RAVODUZ_V2, false, SNetworkHost{"127.0.0.1", "", 1});
    unsigned int frame = 100;
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!queue.GetHasConnected() && std::chrono::steady_clock::now() < limit)
    {
        queue.Process(++frame, m_time);
        m_manager.ProcessConnections(m_time);
    }
    ASSERT_TRUE(queue.GetHasConnected());
    EXPECT_EQ(queue.GetConnectedHost().port, m_relay.GetPort()); // the connect port replaced the given one
    queue.Send(Numbered(1));
    queue.Process(++frame, m_time); // returns: the refused message stays first
    EXPECT_EQ(queue.PendingSendMessageCount(), 1u);
}

TEST(LegacyNetConnectionManager, WritesToAClosedPeerDoNotEndTheProgram)
{
    CLM manager;
    struct sigaction current
    {
    };
    ::sigaction(SIGPIPE, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_IGN);
}

TEST_F(RelayMatch, PrintsItsPortLine)
{
    std::ostringstream out;
    kesh5::relay::PrintRelayPortLine(out, m_relay.GetPort());
    EXPECT_EQ(out.str(), "relay-tcp " + std::to_string(m_relay.GetPort()) + "\n");
}

namespace
{
struct SLossCase
{
    const char* name;
    eRealtimeProtocol protocol;
    CLossyTcpProxy::SFaults faults;
    bool mustArriveWhole; // false: the connection may end instead, with a logged reason
};

class RelayThroughLossyProxy : public RelayMatch, public ::testing::WithParamInterface<SLossCase>
{
};
} // namespace

// 1,000 messages cross a damaging proxy: each arrives exactly once, in order and intact, or the
// connection ends with a reason. Never a corrupted, repeated or skipped message.
TEST_P(RelayThroughLossyProxy, MessagesArriveExactlyOnceInOrderOrTheConnectionEnds)
{
    CCaptureLog log;
    struct SDump
    {
        CCaptureLog& log;
        ~SDump()
        {
            if (::testing::Test::HasFailure())
                for (const std::string& line : log.lines)
                    if (line.find("Reset receive timer") == std::string::npos)
                        std::fprintf(stderr, "client log: %s\n", line.c_str());
        }
    } dump{log};
    const SLossCase& entry = GetParam();
    // Short frames: the loop runs far faster than real time, and the damaged stream must not be
    // outrun by the queues' own timers.
    m_time.fDeltaTime = 0.001f;
    CLossyTcpProxy proxy(m_relay.GetPort(), entry.faults);
    ConnectBoth(entry.protocol, entry.protocol, proxy.GetPort(), proxy.GetPort());
    // Both sides are seated before A's stream starts: what a side sends before its opponent
    // arrives is held, and lost with it when the side's connection ends first.
    m_b.Send(Numbered(0));
    ASSERT_TRUE(FramesUntil(
        [&]
        {
            CNetworkMessage message;
            bool seated = false;
            while (PollFromPlayer(m_a, message))
                seated = seated || TagOf(message) == "GE";
            return seated;
        }))
        << entry.name;
    constexpr uint32_t kCount = 1000;
    for (uint32_t i = 0; i < kCount; ++i)
        m_a.Send(Numbered(i));

    uint32_t expected = 0;
    bool damaged = false;
    // Everything the relay passed on before A's end reaches B ahead of the "DC" that tells of it;
    // when A ended before it was seated there is no "DC", and B is read until it goes quiet.
    bool opponentGone = false;
    int quietFrames = 0;
    auto ended = [&]
    {
        return opponentGone || m_b.GetConnectionStatus() != CLM::STATUS_CONNECTED ||
               (m_a.GetConnectionStatus() != CLM::STATUS_CONNECTED && quietFrames > 2000);
    };
    ASSERT_TRUE(FramesUntil(
        [&]
        {
            CNetworkMessage message;
            ++quietFrames;
            while (PollFromPlayer(m_b, message))
            {
                quietFrames = 0;
                if (TagOf(message) == "DC")
                {
                    opponentGone = true;
                    continue;
                }
                uint32_t number = 0;
                if (!ReadNumbered(message, number) || number != expected)
                    damaged = true;
                ++expected;
            }
            return expected == kCount || ended() || damaged;
        }));
    EXPECT_FALSE(damaged) << entry.name << " message " << expected;
    // A profile that lets nothing through shows nothing. Garbage may land among the first frames
    // (the relay's notices and the sides' acknowledgements, whose number varies with timing) and
    // end a connection before A's first message passes: that end and its reason are checked below.
    if (entry.faults.garbageChance == 0.0 || !entry.faults.damageToClient)
    {
        EXPECT_GT(expected, 0u) << entry.name;
    }
    // Each fault of the profile happened on the wire.
    const CLossyTcpProxy::SCounts counts = proxy.GetCounts();
    EXPECT_GT(counts.bytes, 0u);
    if (entry.faults.maxSegment > 0)
    {
        EXPECT_GT(counts.segments, 0u) << entry.name;
    }
    if (entry.faults.delayChance > 0.0)
    {
        EXPECT_GT(counts.delayed, 0u) << entry.name;
    }
    if (entry.faults.garbageChance > 0.0)
    {
        EXPECT_GT(counts.garbage, 0u) << entry.name;
    }
    if (expected < kCount)
    {
        EXPECT_FALSE(entry.mustArriveWhole) << entry.name << ": only " << expected << " arrived";
        // A side's connection ended, and why is known.
        ASSERT_TRUE(FramesUntil(
            [&]
            {
                return !m_a.GetDisconnectReason().empty() || !m_b.GetDisconnectReason().empty() ||
                       m_b.GetConnectionStatus() == CLM::STATUS_NOT_CONNECTED;
            }));
        EXPECT_FALSE(log.lines.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RelayThroughLossyProxy,
    ::testing::Values(
        SLossCase{"split_tarn",
                  REALTIME_PROTOCOL_TARN,
                  {.seed = 1, .maxSegment = 7, .delayChance = 0.001, .damageToClient = false},
                  true},
        SLossCase{
            "split_ravoduz", REALTIME_PROTOCOL_RAVODUZ_V1, {.seed = 2, .maxSegment = 3, .damageToClient = false}, true},
        SLossCase{"split_both_ways",
                  REALTIME_PROTOCOL_TARN,
                  {.seed = 9, .maxSegment = 120, .delayChance = 0.01, .maxDelayMilliseconds = 3},
                  true},
        SLossCase{"delay_tarn", REALTIME_PROTOCOL_TARN, {.seed = 10, .delayChance = 0.3}, true},
        SLossCase{"coalesce_tarn", REALTIME_PROTOCOL_TARN, {.seed = 3, .coalesce = 60000}, true},
        SLossCase{
            "split_and_coalesce", REALTIME_PROTOCOL_RAVODUZ_V1, {.seed = 4, .maxSegment = 50, .coalesce = 20000}, true},
        SLossCase{"garbage_ravoduz",
                  REALTIME_PROTOCOL_RAVODUZ_V1,
                  {.seed = 5, .maxSegment = 400, .garbageChance = 0.05},
                  false},
        SLossCase{"garbage_often", REALTIME_PROTOCOL_RAVODUZ_V1, {.seed = 6, .garbageChance = 0.2}, false},
        SLossCase{"reset", REALTIME_PROTOCOL_TARN, {.seed = 7, .resetAfterBytes = 30000}, false},
        SLossCase{"half_open", REALTIME_PROTOCOL_RAVODUZ_V1, {.seed = 8, .halfOpenAfterBytes = 20000}, false}),
    [](const ::testing::TestParamInfo<SLossCase>& info) { return std::string(info.param.name); });
