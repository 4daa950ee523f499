// test-labels: threads
// What the relay refuses: seats and sessions claimed by strangers, clients that make it keep too
// much, noise on its UDP port, connections that say nothing. And what it keeps of a match: its
// answers to tickets, drops and returns, the recording and the spectators.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>

#include "services/Relay/BodyReader.h"
#include "services/Relay/RelayCodec.h"
#include "services/Relay/RelayServer.h"
#include "services/Relay/ReplayRecording.h"
#include "tests/Support/TempDir.h"
#include "tests/services/Relay/RelayRawClients.h"

namespace
{
using namespace std::chrono_literals;
using namespace RelayRawClients;
using kesh5::relay::SPacketV2;

class RelayGuard : public ::testing::Test
{
protected:
    void Start(kesh5::relay::SRelaySettings settings = {})
    {
        m_relay = std::make_unique<kesh5::relay::CRelayServer>(settings);
        m_relay->SetLog(
            [this](const std::string& line)
            {
                std::lock_guard<std::mutex> lock(m_logMutex);
                m_log.push_back(line);
            });
        std::string error;
        ASSERT_TRUE(m_relay->Start(&error)) << error;
    }

    void TearDown() override
    {
        if (m_relay)
            m_relay->Stop();
        if (HasFailure())
            for (const std::string& line : m_log)
                std::fprintf(stderr, "relay log: %s\n", line.c_str());
    }

    size_t LinesContaining(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        size_t count = 0;
        for (const std::string& line : m_log)
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    // Waits for the relay to log a line; the limit only stops a broken test.
    bool Logs(const std::string& text)
    {
        const auto limit = std::chrono::steady_clock::now() + 10s;
        while (LinesContaining(text) == 0)
        {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Seats two TARN clients in a match and checks that they hear each other.
    void Seat(CTarnClient& host, CTarnClient& guest, const std::string& matchId)
    {
        ASSERT_TRUE(host.Send(TicketBody(0, matchId)));
        ASSERT_TRUE(guest.Send(TicketBody(1, matchId)));
        ExpectHeard(host, guest, "seated");
    }

    void ExpectHeard(CTarnClient& from, CTarnClient& to, const std::string& text)
    {
        ASSERT_TRUE(from.Send(GameBody(text)));
        std::optional<std::string> body = to.Receive();
        ASSERT_TRUE(body);
        EXPECT_EQ(TextOf(*body), text);
    }

    uint16_t Port() const { return m_relay->GetPort(); }
    uint16_t UdpPort() const { return m_relay->GetUdpPort(); }

    std::unique_ptr<kesh5::relay::CRelayServer> m_relay;
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
};
} // namespace

TEST_F(RelayGuard, ASeatGoesOnlyToItsHoldersReconnectAndTheSeatedClientKeepsItsMatch)
{
    Start();
    CTarnClient host(Port());
    CTarnClient guest(Port());
    Seat(host, guest, "guarded");

    struct SClaim
    {
        const char* name;
        const char* from;
        std::string ticket;
        const char* refusal;
    };
    const SClaim claims[] = {
        {"stranger's reconnect", "127.0.0.2", TicketBody(0, "guarded", 1), "a seat another connection holds"},
        {"first ticket for a held seat", "127.0.0.1", TicketBody(0, "guarded", 0), "a seat another connection holds"},
        {"wrong checksum", "127.0.0.1", TicketBody(0, "guarded", 1, Crc32("guarded") ^ 1u), "checksum"},
    };
    for (const SClaim& claim : claims)
    {
        CTarnClient intruder(Port(), claim.from);
        ASSERT_TRUE(intruder.IsConnected()) << claim.name;
        ASSERT_TRUE(intruder.Send(claim.ticket));
        // Whatever it sends after its refused ticket never reaches the match.
        intruder.Send(GameBody("intruder"));
        EXPECT_TRUE(intruder.EndsWithin()) << claim.name;
        EXPECT_EQ(LinesContaining(claim.refusal) > 0, true) << claim.name;
        ExpectHeard(guest, host, std::string("still seated after ") + claim.name);
        ExpectHeard(host, guest, std::string("still heard after ") + claim.name);
    }

    // The holder's own reconnect takes the seat; the opponent hears nothing of it, the holder
    // that its ticket was accepted with the opponent there, and when play resumes.
    CTarnClient again(Port());
    ASSERT_TRUE(again.Send(TicketBody(0, "guarded", 1)));
    EXPECT_TRUE(host.EndsWithin());
    ExpectHeard(guest, again, "after the reconnect");
    ExpectHeard(again, guest, "back again");
    std::vector<std::string> tags;
    for (const std::string& notice : again.Notices())
        tags.push_back(kesh5::relay::ReadTag(notice));
    EXPECT_EQ(tags, (std::vector<std::string>{"TKR", "DHR"}));
    ASSERT_FALSE(again.Notices().empty());
    EXPECT_EQ(again.Notices()[0], kesh5::relay::MakeTicketReplyBody(true, true));
    for (const std::string& notice : guest.Notices())
        EXPECT_EQ(kesh5::relay::ReadTag(notice), "TKR");
}

TEST_F(RelayGuard, AStolenSessionIdIsRefusedAndTheSessionGoesOn)
{
    Start();
    // The seated session, and its opponent, over UDP.
    CDatagramSocket owner;
    owner.SendPacket(UdpPort(), Handshake("owned-session", false, 5000));
    std::optional<SPacketV2> answer = owner.Receive();
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->type, SPacketV2::EType::Handshake);
    const uint32_t relaySequence = answer->sequence;
    uint32_t sequence = 5000;
    const auto ownerSends = [&](const std::string& body)
    {
        sequence += static_cast<uint32_t>(body.size());
        owner.SendPacket(UdpPort(), Message(sequence, relaySequence, body));
    };
    ownerSends(TicketBody(0, "session-match"));
    CUdpPlayer guest(UdpPort(), "guest-session");
    guest.Send(TicketBody(1, "session-match"));
    ownerSends(GameBody("owner"));
    ASSERT_TRUE(guest.Hears("owner"));

    // Another host presents the id: as a reconnect and as a new session, over both transports.
    CDatagramSocket thief("127.0.0.2");
    thief.SendPacket(UdpPort(), Handshake("owned-session", true));
    ASSERT_TRUE(Logs("handshake for a session another address holds"));
    thief.SendPacket(UdpPort(), Handshake("owned-session", false));
    const std::optional<std::string> shortHandshake = kesh5::relay::EncodePacketV2(Handshake("owned-session", true));
    ASSERT_TRUE(shortHandshake);
    CTarnClient tcpThief(Port(), "127.0.0.2");
    ASSERT_TRUE(tcpThief.SendRaw(*shortHandshake));
    EXPECT_TRUE(tcpThief.EndsWithin());

    // The opponent's messages still reach the owner, and never the thief.
    guest.Send(GameBody("to the owner"));
    bool ownerHeard = false;
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (!ownerHeard && std::chrono::steady_clock::now() < limit)
    {
        std::optional<SPacketV2> packet = owner.Receive(100ms);
        if (packet && packet->type == SPacketV2::EType::Message && TextOf(packet->body) == "to the owner")
            ownerHeard = true;
    }
    EXPECT_TRUE(ownerHeard);
    EXPECT_FALSE(thief.Receive(50ms)) << "the thief got an answer";
    EXPECT_GE(LinesContaining("handshake for a session another address holds"), 3u);
}

TEST_F(RelayGuard, AClientThatMakesTheRelayKeepTooMuchIsDropped)
{
    struct SCase
    {
        const char* name;
        kesh5::relay::SRelaySettings settings;
        size_t messages;   // sent before the opponent arrives
        size_t textLength; // of each
        const char* reason;
    };
    const auto with = [](const std::function<void(kesh5::relay::SRelaySettings&)>& change)
    {
        kesh5::relay::SRelaySettings settings;
        change(settings);
        return settings;
    };
    const SCase cases[] = {
        {"held messages", with([](auto& s) { s.maxHeldMessages = 8; }), 9, 10, "too many messages"},
        {"held bytes", with([](auto& s) { s.maxHeldBytes = 4000; }), 5, 1000, "too many messages"},
        {"all clients' bytes", with([](auto& s) { s.maxTotalBufferedBytes = 3000; }), 4, 1000,
         "all the messages it can"},
    };
    for (const SCase& entry : cases)
    {
        Start(entry.settings);
        CTarnClient waiting(Port());
        ASSERT_TRUE(waiting.Send(TicketBody(0, std::string("alone-") + entry.name)));
        for (size_t i = 0; i < entry.messages; ++i)
            waiting.Send(GameBody(std::string(entry.textLength, 'a' + static_cast<char>(i % 5))));
        EXPECT_TRUE(waiting.EndsWithin()) << entry.name;
        EXPECT_GT(LinesContaining(entry.reason), 0u) << entry.name;
        m_relay->Stop();
        m_log.clear();
    }

    // Below its caps, a waiting client keeps everything for its opponent.
    kesh5::relay::SRelaySettings roomy;
    roomy.maxHeldMessages = 8;
    Start(roomy);
    CTarnClient early(Port());
    ASSERT_TRUE(early.Send(TicketBody(0, "roomy")));
    for (int i = 0; i < 8; ++i)
        early.Send(GameBody("early " + std::to_string(i)));
    CTarnClient late(Port());
    ASSERT_TRUE(late.Send(TicketBody(1, "roomy")));
    for (int i = 0; i < 8; ++i)
    {
        std::optional<std::string> body = late.Receive();
        ASSERT_TRUE(body) << i;
        EXPECT_EQ(TextOf(*body), "early " + std::to_string(i));
    }
}

TEST_F(RelayGuard, AReaderThatFallsBehindIsDroppedAndItsOpponentHearsIt)
{
    kesh5::relay::SRelaySettings settings;
    settings.maxWriteQueueBytes = 64 * 1024;
    Start(settings);
    CTarnClient sender(Port());
    CTarnClient sleeper(Port()); // never reads
    ASSERT_TRUE(sender.Send(TicketBody(0, "slow")));
    ASSERT_TRUE(sleeper.Send(TicketBody(1, "slow")));
    // Far more than the socket buffers between the relay and the sleeper hold.
    const std::string big = GameBody(std::string(30000, 'b'));
    for (int i = 0; i < 2000 && LinesContaining("does not read") == 0; ++i)
        if (!sender.Send(big))
            break;
    EXPECT_TRUE(Logs("the client does not read what it is sent"));
    std::optional<std::string> notice = sender.Receive();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->substr(4), "DC");
}

TEST_F(RelayGuard, APeerThatNeverAcknowledgesIsDropped)
{
    kesh5::relay::SRelaySettings settings;
    settings.maxUnacknowledgedBytes = 16 * 1024;
    Start(settings);
    CDatagramSocket silent;
    silent.SendPacket(UdpPort(), Handshake("silent", false, 100));
    std::optional<SPacketV2> answer = silent.Receive();
    ASSERT_TRUE(answer);
    const std::string ticket = TicketBody(1, "unacknowledged");
    silent.SendPacket(UdpPort(), Message(100 + static_cast<uint32_t>(ticket.size()), answer->sequence, ticket));
    CUdpPlayer sender(UdpPort(), "sender");
    sender.Send(TicketBody(0, "unacknowledged"));
    for (int i = 0; i < 40 && LinesContaining("does not acknowledge") == 0; ++i)
        sender.Send(GameBody(std::string(900, 'c')));
    EXPECT_TRUE(Logs("the peer does not acknowledge what it is sent"));
}

TEST_F(RelayGuard, ConnectionsBeyondTheLimitAreRefused)
{
    kesh5::relay::SRelaySettings settings;
    settings.maxClients = 2;
    Start(settings);
    CTarnClient first(Port());
    CTarnClient second(Port());
    // Both are taken before the third knocks.
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (m_relay->GetAcceptedCount() < 2 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(1ms);
    CTarnClient third(Port());
    EXPECT_TRUE(third.EndsWithin());
    EXPECT_GT(LinesContaining("limit of clients"), 0u);
    Seat(first, second, "within the limit");
}

TEST_F(RelayGuard, NoiseFromManyPortsNeitherOpensPeersNorFloodsTheLog)
{
    Start();
    // 1,000 datagrams that are not handshakes, from 256 ports.
    std::vector<std::unique_ptr<CDatagramSocket>> strangers;
    for (int i = 0; i < 256; ++i)
        strangers.push_back(std::make_unique<CDatagramSocket>());
    uint32_t noise = 12345;
    for (int i = 0; i < 1000; ++i)
    {
        std::string datagram(1 + i % 200, '\0');
        for (char& byte : datagram)
        {
            noise = noise * 1103515245u + 12345u;
            byte = static_cast<char>(noise >> 16);
        }
        if (i % 3 == 0)
            datagram = *kesh5::relay::EncodePacketV2(Message(7, 7, "not after a handshake"));
        strangers[static_cast<size_t>(i) % strangers.size()]->SendTo(UdpPort(), datagram);
    }

    // A real handshake after them is answered. The burst may overflow the socket's buffer and
    // take the handshake with it, so the player sends it again, as a real client does.
    CDatagramSocket player;
    std::optional<SPacketV2> answer;
    for (int attempt = 0; attempt < 20 && !answer; ++attempt)
    {
        player.SendPacket(UdpPort(), Handshake("real-player", false, 900));
        while ((answer = player.Receive(500ms)) && answer->type != SPacketV2::EType::Handshake)
        {
        }
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->sessionId, "real-player");
    EXPECT_EQ(m_relay->GetAcceptedCount(), 1u) << "only the handshake opened a peer";
    EXPECT_LE(LinesContaining("dropped"), 10u) << "one line per stranger's datagram";
}

TEST_F(RelayGuard, AConnectionThatSaysNothingIsClosed)
{
    kesh5::relay::SRelaySettings settings;
    settings.tcpIdleTimeoutSeconds = 0.2;
    Start(settings);
    CTarnClient idle(Port());
    ASSERT_TRUE(idle.IsConnected());
    EXPECT_TRUE(idle.EndsWithin());
    EXPECT_GT(LinesContaining("idle connection"), 0u);
}

namespace
{
// A relay with a recording folder, and a log a test can wait on without polling.
class RelayRoom : public ::testing::Test
{
protected:
    void Start(kesh5::relay::SRelaySettings settings = {})
    {
        settings.recordingFolder = m_folder.Path().string();
        m_relay = std::make_unique<kesh5::relay::CRelayServer>(settings);
        m_relay->SetLog(
            [this](const std::string& line)
            {
                std::lock_guard<std::mutex> lock(m_logMutex);
                m_log.push_back(line);
                m_logged.notify_all();
            });
        std::string error;
        ASSERT_TRUE(m_relay->Start(&error)) << error;
    }

    void TearDown() override
    {
        if (m_relay)
            m_relay->Stop();
        if (HasFailure())
            for (const std::string& line : m_log)
                std::fprintf(stderr, "relay log: %s\n", line.c_str());
    }

    // Whether the relay logs a line holding `text` within the wait.
    bool WaitForLine(const std::string& text, std::chrono::milliseconds wait = 10s)
    {
        std::unique_lock<std::mutex> lock(m_logMutex);
        return m_logged.wait_for(lock, wait,
                                 [&]
                                 {
                                     for (const std::string& line : m_log)
                                         if (line.find(text) != std::string::npos)
                                             return true;
                                     return false;
                                 });
    }

    static std::optional<std::string> ReceiveTag(CTarnClient& client, const std::string& tag,
                                                 std::chrono::milliseconds wait = 10s)
    {
        return client.ReceiveTagged(tag, wait);
    }

    uint16_t Port() const { return m_relay->GetPort(); }

    CTempDir m_folder;
    std::unique_ptr<kesh5::relay::CRelayServer> m_relay;
    std::mutex m_logMutex;
    std::condition_variable m_logged;
    std::vector<std::string> m_log;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct SReplayed
{
    float time = 0;
    uint32_t player = 0;
    std::string body;
};

std::optional<SReplayed> ReadReplayed(const std::string& body)
{
    kesh5::relay::CBodyReader reader(body);
    std::string tag;
    SReplayed replayed;
    uint32_t length = 0;
    if (!reader.ReadString(tag) || tag != "RPLYD" || !reader.ReadF32(replayed.time) ||
        !reader.ReadU32(replayed.player) || !reader.ReadU32(length))
        return std::nullopt;
    const size_t header = 4 + 5 + 4 + 4 + 4;
    if (body.size() != header + length)
        return std::nullopt;
    replayed.body = body.substr(header);
    return replayed;
}
} // namespace

TEST_F(RelayRoom, EveryTicketIsAnsweredWithWhetherItWasTakenAndWhetherTheOpponentIsThere)
{
    Start();
    CTarnClient host(Port());
    CTarnClient guest(Port());
    ASSERT_TRUE(host.Send(TicketBody(0, "answered")));
    std::optional<std::string> hostAnswer = ReceiveTag(host, "TKR");
    ASSERT_TRUE(hostAnswer);
    EXPECT_EQ(*hostAnswer, kesh5::relay::MakeTicketReplyBody(true, false));
    ASSERT_TRUE(guest.Send(TicketBody(1, "answered")));
    std::optional<std::string> guestAnswer = ReceiveTag(guest, "TKR");
    ASSERT_TRUE(guestAnswer);
    EXPECT_EQ(*guestAnswer, kesh5::relay::MakeTicketReplyBody(true, true));
    // The answer is 3 + 4 bytes of tag and two flags.
    EXPECT_EQ(guestAnswer->size(), 9u);

    // A refused ticket is answered too, before the connection ends.
    CTarnClient intruder(Port());
    ASSERT_TRUE(intruder.Send(TicketBody(0, "answered")));
    std::optional<std::string> refusal = ReceiveTag(intruder, "TKR");
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal, kesh5::relay::MakeTicketReplyBody(false, false));
    EXPECT_TRUE(intruder.EndsWithin());
}

TEST_F(RelayRoom, RoomRequestsAndRelayNoticesFromAClientReachNobody)
{
    Start();
    CTarnClient host(Port());
    CTarnClient guest(Port());
    ASSERT_TRUE(host.Send(TicketBody(0, "private")));
    ASSERT_TRUE(guest.Send(TicketBody(1, "private")));
    for (const std::string& body :
         {CleanupBody(5.0f), TagBody("ERPLY"), TagBody("TKR"), TagBody("SSM"), TagBody("DHR")})
        ASSERT_TRUE(host.Send(body));
    ASSERT_TRUE(host.Send(GameBody("after the requests")));
    std::optional<std::string> heard = guest.Receive();
    ASSERT_TRUE(heard);
    EXPECT_EQ(TextOf(*heard), "after the requests");
    // Only the relay's own answer to the guest's ticket was set aside.
    ASSERT_EQ(guest.Notices().size(), 1u);
    EXPECT_EQ(kesh5::relay::ReadTag(guest.Notices()[0]), "TKR");
}

TEST_F(RelayRoom, ADroppedPlayerWhoReturnsInTimeResumesTheMatchAndOneWhoDoesNotIsGoneForGood)
{
    Start();
    auto host = std::make_unique<CTarnClient>(Port());
    auto guest = std::make_unique<CTarnClient>(Port());
    ASSERT_TRUE(host->Send(TimedTicketBody(0, "drops", 0, 0.3)));
    ASSERT_TRUE(guest->Send(TimedTicketBody(1, "drops", 0, 30.0)));
    ASSERT_TRUE(ReceiveTag(*guest, "TKR"));

    // The guest drops and comes back on a new connection: the host hears "DC", then both hear
    // that play resumes in the returning ticket's resume time.
    guest.reset();
    ASSERT_TRUE(ReceiveTag(*host, "DC"));
    guest = std::make_unique<CTarnClient>(Port());
    ASSERT_TRUE(guest->Send(TimedTicketBody(1, "drops", 1, 30.0)));
    std::optional<std::string> accepted = ReceiveTag(*guest, "TKR");
    ASSERT_TRUE(accepted);
    EXPECT_EQ(*accepted, kesh5::relay::MakeTicketReplyBody(true, true));
    for (CTarnClient* player : {host.get(), guest.get()})
    {
        std::optional<std::string> resume = ReceiveTag(*player, "DHR");
        ASSERT_TRUE(resume);
        EXPECT_EQ(*resume, kesh5::relay::MakeResumeBody(4.5));
    }

    // The host drops and its 0.3 s pass: the guest hears "DC", then "DCD", and the seat is closed
    // to the host's return.
    host.reset();
    ASSERT_TRUE(ReceiveTag(*guest, "DC"));
    ASSERT_TRUE(ReceiveTag(*guest, "DCD"));
    CTarnClient late(Port());
    ASSERT_TRUE(late.Send(TimedTicketBody(0, "drops", 1, 0.3)));
    std::optional<std::string> refused = ReceiveTag(late, "TKR");
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, kesh5::relay::MakeTicketReplyBody(false, false));
    EXPECT_TRUE(late.EndsWithin());
}

TEST_F(RelayRoom, AMatchThatAskedIsRecordedInTheFolderWhenItEndsAndReadsBack)
{
    Start();
    {
        CTarnClient host(Port());
        CTarnClient guest(Port());
        ASSERT_TRUE(host.Send(TicketBody(0, "recorded-1")));
        ASSERT_TRUE(guest.Send(TicketBody(1, "recorded-1")));
        ASSERT_TRUE(host.Send(CleanupBody(0.0f)));
        ASSERT_TRUE(host.Send(TagBody("ERPLY")));
        // The guest answers the host's move, so the two reach the relay in a known order.
        ASSERT_TRUE(host.Send(GameBody("host move")));
        ASSERT_TRUE(ReceiveTag(guest, "GE"));
        ASSERT_TRUE(guest.Send(GameBody("guest move")));
        ASSERT_TRUE(ReceiveTag(host, "GE"));
        // Nothing is written while the match goes on.
        EXPECT_FALSE(std::filesystem::exists(m_folder.Path().string() + "/recorded-1.replay"));
        guest.Send(kesh5::relay::MakePlayerDefeatedBody(0, false));
        ASSERT_TRUE(ReceiveTag(host, "PD"));
    }
    ASSERT_TRUE(WaitForLine("match recorded-1: recorded"));
    const std::string path = m_folder.Path().string() + "/recorded-1.replay";
    std::optional<kesh5::relay::SReplay> replay = kesh5::relay::DecodeReplay(ReadFile(path));
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->headerText, "recorded-1");
    // What passed between the players, each under its sender, the defeat as the opponent heard
    // it; the relay's notices of the end under the player they concern; nothing of the requests.
    std::vector<std::pair<uint32_t, std::string>> seen;
    double previous = 0.0;
    for (const kesh5::relay::SReplayRecord& record : replay->records)
    {
        EXPECT_GE(record.time, previous);
        previous = record.time;
        seen.emplace_back(record.playerIndex, kesh5::relay::ReadTag(record.body));
    }
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(replay->records[0].body, GameBody("host move"));
    EXPECT_EQ(seen[0].first, 0u);
    EXPECT_EQ(replay->records[1].body, GameBody("guest move"));
    EXPECT_EQ(seen[1].first, 1u);
    EXPECT_EQ(replay->records[2].body, kesh5::relay::MakePlayerDefeatedBody(0, false));
    EXPECT_EQ(seen[2].first, 1u);
    for (const auto& [player, tag] : seen)
        EXPECT_TRUE(tag == "GE" || tag == "PD" || tag == "DC") << tag;
    // No partial file is left beside it.
    EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
}

TEST_F(RelayRoom, ARecordingStopsAtItsCapWithALogLine)
{
    kesh5::relay::SRelaySettings settings;
    settings.maxRecordingBytes = 200;
    Start(settings);
    CTarnClient host(Port());
    CTarnClient guest(Port());
    ASSERT_TRUE(host.Send(TicketBody(0, "capped")));
    ASSERT_TRUE(guest.Send(TicketBody(1, "capped")));
    ASSERT_TRUE(host.Send(TagBody("ERPLY")));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(host.Send(GameBody(std::string(40, 'a') + std::to_string(i))));
    // Play goes on past the cap.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(ReceiveTag(guest, "GE")) << i;
    EXPECT_TRUE(WaitForLine("match capped: recording stopped at"));
    m_relay->Stop();
    std::optional<kesh5::relay::SReplay> replay =
        kesh5::relay::DecodeReplay(ReadFile(m_folder.Path().string() + "/capped.replay"));
    ASSERT_TRUE(replay);
    EXPECT_GT(replay->records.size(), 0u);
    EXPECT_LT(replay->records.size(), 10u);
}

TEST_F(RelayRoom, ASpectatorGetsTheMatchSoFarThenLiveAndCannotPlay)
{
    Start();
    CTarnClient host(Port());
    CTarnClient guest(Port());
    ASSERT_TRUE(host.Send(TicketBody(0, "watched")));
    ASSERT_TRUE(guest.Send(TicketBody(1, "watched")));
    // Each waits for the other's message before sending its own: the two come on two connections,
    // and the relay books them in the order they reach it.
    ASSERT_TRUE(host.Send(GameBody("before 1")));
    ASSERT_TRUE(ReceiveTag(guest, "GE"));
    ASSERT_TRUE(guest.Send(GameBody("before 2")));
    ASSERT_TRUE(ReceiveTag(host, "GE"));

    CTarnClient spectator(Port());
    ASSERT_TRUE(spectator.Send(JoinBody("watched")));
    std::optional<std::string> answer = ReceiveTag(spectator, "SJRR");
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, kesh5::relay::MakeSpectatorJoinReplyBody(1, true, false, false));
    // The backlog, in order and under its players.
    for (const auto& [player, text] : {std::pair<uint32_t, const char*>{0, "before 1"}, {1, "before 2"}})
    {
        std::optional<std::string> body = ReceiveTag(spectator, "RPLYD");
        ASSERT_TRUE(body);
        std::optional<SReplayed> replayed = ReadReplayed(*body);
        ASSERT_TRUE(replayed);
        EXPECT_EQ(replayed->player, player);
        EXPECT_EQ(replayed->body, GameBody(text));
    }
    // Everyone hears the new viewer count.
    for (CTarnClient* client : {&spectator, &host, &guest})
    {
        std::optional<std::string> stats = ReceiveTag(*client, "SSM");
        ASSERT_TRUE(stats);
        EXPECT_EQ(*stats, kesh5::relay::MakeSpectatorStatsBody(1, 0));
    }

    // What a spectator sends reaches no player.
    ASSERT_TRUE(spectator.Send(GameBody("from the stands")));
    ASSERT_TRUE(spectator.Send(TicketBody(0, "watched")));
    ASSERT_TRUE(WaitForLine("spectators only watch"));

    // Then the match live.
    ASSERT_TRUE(guest.Send(GameBody("live")));
    std::optional<std::string> live = ReceiveTag(spectator, "RPLYD");
    ASSERT_TRUE(live);
    std::optional<SReplayed> replayed = ReadReplayed(*live);
    ASSERT_TRUE(replayed);
    EXPECT_EQ(replayed->player, 1u);
    EXPECT_EQ(replayed->body, GameBody("live"));
    // The host heard the guest's messages and nothing of the spectator's.
    ASSERT_TRUE(guest.Send(GameBody("to the host")));
    for (const char* text : {"live", "to the host"})
    {
        std::optional<std::string> heard = host.Receive();
        ASSERT_TRUE(heard);
        EXPECT_EQ(TextOf(*heard), text);
    }
}

TEST_F(RelayRoom, SpectatorJoinsAreAnsweredByTheMatchesStateAndLimitedPerConnection)
{
    kesh5::relay::SRelaySettings settings;
    settings.maxSpectatorsPerMatch = 1;
    settings.maxSpectatorJoins = 3;
    Start(settings);
    CTarnClient host(Port());
    CTarnClient guest(Port());
    ASSERT_TRUE(host.Send(TicketBody(0, "popular")));
    ASSERT_TRUE(guest.Send(TicketBody(1, "popular")));
    ASSERT_TRUE(ReceiveTag(guest, "TKR"));
    CTarnClient first(Port());
    ASSERT_TRUE(first.Send(JoinBody("popular")));
    ASSERT_TRUE(ReceiveTag(first, "SJRR"));

    struct SCase
    {
        const char* name;
        std::string join;
        std::string answer;
    };
    CTarnClient second(Port());
    const SCase cases[] = {
        {"full", JoinBody("popular"), kesh5::relay::MakeSpectatorJoinReplyBody(1, false, false, true)},
        {"unknown match", JoinBody("nowhere"), kesh5::relay::MakeSpectatorJoinReplyBody(0, false, false, false)},
        {"full again", JoinBody("popular"), kesh5::relay::MakeSpectatorJoinReplyBody(1, false, false, true)},
    };
    for (const SCase& entry : cases)
    {
        ASSERT_TRUE(second.Send(entry.join));
        std::optional<std::string> answer = ReceiveTag(second, "SJRR");
        ASSERT_TRUE(answer) << entry.name;
        EXPECT_EQ(*answer, entry.answer) << entry.name;
    }
    // A fourth join in the window is dropped unanswered.
    ASSERT_TRUE(second.Send(JoinBody("popular")));
    EXPECT_TRUE(WaitForLine("too many from one connection"));

    // A decided match answers "finished".
    host.Send(kesh5::relay::MakePlayerDefeatedBody(0, false));
    ASSERT_TRUE(ReceiveTag(guest, "PD"));
    CTarnClient third(Port());
    ASSERT_TRUE(third.Send(JoinBody("popular")));
    std::optional<std::string> finished = ReceiveTag(third, "SJRR");
    ASSERT_TRUE(finished);
    EXPECT_EQ(*finished, kesh5::relay::MakeSpectatorJoinReplyBody(1, false, true, false));
}

TEST_F(RelayRoom, AQuietClientHearsFromTheRelayWithinItsKeepAlive)
{
    kesh5::relay::SRelaySettings settings;
    settings.keepAliveSeconds = 0.2;
    Start(settings);
    CTarnClient host(Port());
    ASSERT_TRUE(host.Send(TicketBody(0, "quiet")));
    ASSERT_TRUE(ReceiveTag(host, "TKR"));
    std::optional<std::string> stats = ReceiveTag(host, "SSM", 5s);
    ASSERT_TRUE(stats);
    EXPECT_EQ(*stats, kesh5::relay::MakeSpectatorStatsBody(0, 0));
}

TEST_F(RelayGuard, AMixedTarnAndRavoduzPairIsRefusedAtPairingWithAClearLine)
{
    Start();
    CTarnClient host(Port());
    ASSERT_TRUE(host.Send(TicketBody(0, "mixed")));
    ASSERT_TRUE(host.ReceiveTagged("TKR"));
    // The guest speaks RAVoduz V1, whose bodies may hold the TARN finish code.
    CTarnClient guest(Port());
    const std::optional<std::string> frame =
        kesh5::relay::EncodeFrame(kesh5::relay::EFraming::RavoduzV1, TicketBody(1, "mixed"));
    ASSERT_TRUE(frame);
    ASSERT_TRUE(guest.SendRaw(*frame));
    EXPECT_TRUE(guest.EndsWithin());
    EXPECT_TRUE(Logs("both players of a match must take the same road"));
    // The TARN player keeps its seat for an opponent of its own road.
    CTarnClient tarnGuest(Port());
    ASSERT_TRUE(tarnGuest.Send(TicketBody(1, "mixed")));
    ExpectHeard(host, tarnGuest, "same road");
}

TEST_F(RelayGuard, AMatchIsWrittenOnceAndItsRoomNeverOpensAgain)
{
    CTempDir folder;
    kesh5::relay::SRelaySettings settings;
    settings.recordingFolder = folder.Path().string();
    Start(settings);
    const std::string path = (folder.Path() / "written-once.replay").string();
    std::ofstream(path) << "the first recording";
    {
        CTarnClient host(Port());
        CTarnClient guest(Port());
        ASSERT_TRUE(host.Send(TimedTicketBody(0, "written-once", 0, 0.0)));
        ASSERT_TRUE(guest.Send(TimedTicketBody(1, "written-once", 0, 0.0)));
        ExpectHeard(host, guest, "recorded");
        ASSERT_TRUE(host.Send(TagBody("ERPLY")));
        ASSERT_TRUE(host.Send(CleanupBody(0.0f)));
        ExpectHeard(guest, host, "after the request");
    }
    ASSERT_TRUE(Logs("recording not written"));
    std::ifstream file(path);
    const std::string kept((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "the first recording");
    // A ticket for the closed room opens nothing.
    CTarnClient late(Port());
    ASSERT_TRUE(late.Send(TicketBody(0, "written-once", 1)));
    EXPECT_TRUE(late.EndsWithin());
    EXPECT_TRUE(Logs("a room that has closed"));
}

TEST_F(RelayGuard, AnAdoptedSessionGetsItsSeatOnlyWithTheSeatsTicket)
{
    kesh5::relay::SRelaySettings settings;
    settings.placeDeadlineSeconds = 0.5;
    // The match-maker gave the host 1111 and the guest 2222.
    settings.admitSeat = [](const std::string& matchId, uint32_t slot,
                            uint32_t checksum) -> std::optional<kesh5::relay::SRelaySeat>
    {
        if (matchId != "adopted" || checksum != (slot == 0 ? 1111u : 2222u))
            return std::nullopt;
        return kesh5::relay::SRelaySeat{slot == 0 ? "host" : "guest", true};
    };
    Start(settings);
    const auto handshake = [&](CDatagramSocket& socket, const std::string& session, bool shortForm)
    {
        socket.SendPacket(UdpPort(), Handshake(session, shortForm, 5000));
        std::optional<SPacketV2> answer = socket.Receive();
        EXPECT_TRUE(answer);
        return answer ? answer->sequence : 0u;
    };
    CDatagramSocket owner;
    const uint32_t relaySequence = handshake(owner, "owned-session", false);
    owner.SendPacket(UdpPort(), Message(5000 + static_cast<uint32_t>(TicketBody(0, "adopted", 0, 1111).size()),
                                        relaySequence, TicketBody(0, "adopted", 0, 1111)));
    CUdpPlayer guest(UdpPort(), "guest-session");
    guest.Send(TicketBody(1, "adopted", 0, 2222));
    guest.Send(GameBody("seated"));
    bool ownerHeard = false;
    for (int i = 0; i < 100 && !ownerHeard; ++i)
    {
        std::optional<SPacketV2> packet = owner.Receive(100ms);
        ownerHeard = packet && packet->type == SPacketV2::EType::Message && TextOf(packet->body) == "seated";
    }
    ASSERT_TRUE(ownerHeard);

    // Someone on the same address adopts the session by its id alone: the seat does not follow.
    CDatagramSocket thief;
    handshake(thief, "owned-session", true);
    guest.Send(GameBody("a secret move"));
    const auto limit = std::chrono::steady_clock::now() + 1500ms;
    while (std::chrono::steady_clock::now() < limit)
    {
        std::optional<SPacketV2> packet = thief.Receive(100ms);
        ASSERT_FALSE(packet && packet->type == SPacketV2::EType::Message && TextOf(packet->body) == "a secret move")
            << "the adopter got the opponent's move without the seat's ticket";
    }
    EXPECT_TRUE(Logs("took no seat in time"));

    // The player comes back with its seat's ticket and gets what waited for it.
    CDatagramSocket back;
    const uint32_t backSequence = handshake(back, "owner-again", false);
    const std::string ticket = TicketBody(0, "adopted", 1, 1111);
    back.SendPacket(UdpPort(), Message(5000 + static_cast<uint32_t>(ticket.size()), backSequence, ticket));
    bool heard = false;
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!heard && std::chrono::steady_clock::now() < until)
    {
        std::optional<SPacketV2> packet = back.Receive(100ms);
        heard = packet && packet->type == SPacketV2::EType::Message && TextOf(packet->body) == "a secret move";
    }
    EXPECT_TRUE(heard);
}

TEST_F(RelayGuard, AClaimOfTheWinStandsOnlyOnTheOpponentsOwnReportOfItsLivesAndIsElseTheSendersDefeat)
{
    Start();
    struct SCase
    {
        const char* what;
        std::vector<int32_t> hostLives;  // what the host reports of itself, in order
        std::vector<int32_t> guestLives; // what the guest reports of itself first
        bool given;
    };
    const SCase cases[] = {
        {"the host reported nothing", {}, {}, false},
        {"the host's lives still stand", {20, 3}, {}, false},
        {"the claimant's own lives ran out first", {0}, {0}, false},
        {"the host ran out of lives and never conceded", {20, 0}, {}, true},
    };
    int number = 0;
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        const std::string matchId = "claim-" + std::to_string(number++);
        CTarnClient host(Port());
        CTarnClient guest(Port());
        Seat(host, guest, matchId);
        for (int32_t lives : row.guestLives)
        {
            ASSERT_TRUE(guest.Send(LivesBody(lives)));
            ASSERT_TRUE(host.Receive(5s));
        }
        for (int32_t lives : row.hostLives)
        {
            ASSERT_TRUE(host.Send(LivesBody(lives)));
            ASSERT_TRUE(guest.Receive(5s));
        }
        // The guest claims the win: a "PD" of its opponent's defeat.
        ASSERT_TRUE(guest.Send(DefeatBody(3, false)));
        std::optional<std::string> toGuest = guest.ReceiveTagged("PD", 5s);
        std::optional<std::string> toHost = host.ReceiveTagged("PD", 5s);
        ASSERT_TRUE(toGuest && toHost);
        if (!row.given)
        {
            // Without the opponent's own word a "PD" is its sender's defeat, whatever its flag.
            EXPECT_TRUE(SpeaksOfOwnDefeat(*toGuest));
            EXPECT_FALSE(SpeaksOfOwnDefeat(*toHost));
            EXPECT_EQ(LinesContaining("match " + matchId + ": slot 0 ran out of lives"), 0u);
            continue;
        }
        EXPECT_FALSE(SpeaksOfOwnDefeat(*toGuest)) << "the claimant hears of its opponent's defeat";
        EXPECT_TRUE(SpeaksOfOwnDefeat(*toHost)) << "the loser's own defeat is confirmed to it";
        EXPECT_TRUE(Logs("match " + matchId + ": slot 0 ran out of lives by its own report"));
        // A second claim in the decided match reaches nobody.
        ASSERT_TRUE(guest.Send(DefeatBody(3, false)));
        EXPECT_FALSE(host.ReceiveTagged("PD", 200ms));
        EXPECT_FALSE(guest.ReceiveTagged("PD", 10ms));
    }
}

TEST_F(RelayGuard, APlayerWhoStopsPlayingWhileItsOpponentPlaysLoses)
{
    kesh5::relay::SRelaySettings settings;
    settings.silenceSeconds = 0.8;
    // The relay on its own names no players: the verdict is seen in the "PD"s and the log.
    Start(settings);
    struct SCase
    {
        const char* what;
        bool guestTicks;  // the guest's game ran before it went quiet
        bool hostPlaysOn; // the host keeps ticking while the guest sends only latency tests
        bool guestLoses;
        bool hostLastLater = false; // the host's last state arrives a moment after the guest's
    };
    const SCase cases[] = {
        {"the guest stops while the host plays on", true, true, true},
        {"both stop: nobody played past the other", true, false, false},
        {"both stop, the host's last state a moment later", true, false, false, true},
        {"the guest's game never ran: the match never started", false, true, false},
    };
    int number = 0;
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        const std::string matchId = "silence-" + std::to_string(number++);
        CTarnClient host(Port());
        CTarnClient guest(Port());
        Seat(host, guest, matchId);
        ASSERT_TRUE(host.Send(TickBody(1.0)));
        if (row.guestTicks)
        {
            ASSERT_TRUE(guest.Send(TickBody(1.0)));
        }
        if (row.hostLastLater)
        {
            std::this_thread::sleep_for(200ms);
            ASSERT_TRUE(host.Send(TickBody(1.2)));
        }
        // Two seconds and a half: three times the silence allowed.
        for (int step = 0; step < 25; ++step)
        {
            if (row.hostPlaysOn)
            {
                ASSERT_TRUE(host.Send(TickBody(1.0 + 0.1 * step)));
            }
            ASSERT_TRUE(guest.Send(TagBody("ECHO")));
            std::this_thread::sleep_for(100ms);
        }
        std::optional<std::string> toGuest = guest.ReceiveTagged("PD", row.guestLoses ? 5s : 10ms);
        std::optional<std::string> toHost = host.ReceiveTagged("PD", row.guestLoses ? 5s : 10ms);
        if (!row.guestLoses)
        {
            EXPECT_FALSE(toGuest || toHost);
            continue;
        }
        ASSERT_TRUE(toGuest && toHost);
        EXPECT_TRUE(SpeaksOfOwnDefeat(*toGuest));
        EXPECT_FALSE(SpeaksOfOwnDefeat(*toHost));
        EXPECT_TRUE(Logs("match " + matchId + ": slot 1 stopped playing"));
    }
}
