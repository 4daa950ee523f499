// test-labels: threads
// The double's relay seats only the players the match-maker gave a seat to, keeps a closed room
// closed, lets nobody but the services place a match on a relay, settles a purse by what it saw,
// and seats a new pair at once while strangers hold connections and handshakes open.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "services/Relay/RelayCodec.h"
#include "tests/services/Relay/RelayRawClients.h"
#include "tests/services/ServicesDouble.h"
#include "tests/services/SignedCalls.h"
#include "tests/Support/TempDir.h"

namespace
{
using namespace std::chrono_literals;
using namespace RelayRawClients;

// A match made on the double: its id and the checksum each player's tickets must carry.
struct SMadeMatch
{
    std::string id;
    uint32_t hostChecksum = 0;
    uint32_t guestChecksum = 0;
};

std::string ProvedTicket(uint32_t slot, const std::string& matchId, uint32_t checksum, int32_t reconnect = 0,
                         double disconnectSeconds = 30.0)
{
    std::string body;
    PutText(body, "TKT");
    PutU32(body, checksum);
    PutU32(body, slot);
    PutF64(body, disconnectSeconds);
    PutF64(body, 6.0);
    PutU32(body, static_cast<uint32_t>(reconnect));
    PutText(body, matchId);
    return body;
}

// Whether the relay answered a ticket "TKR" with the seat given.
bool Seated(CTarnClient& client)
{
    std::optional<std::string> reply = client.ReceiveTagged("TKR", 5s);
    return reply && reply->size() >= 8 && (*reply)[reply->size() - 2] == 1;
}

// Whether the relay refused the ticket: "TKR" (0, 0), then the end of the connection.
bool Refused(CTarnClient& client)
{
    std::optional<std::string> reply = client.ReceiveTagged("TKR", 5s);
    return reply && reply->size() >= 2 && (*reply)[reply->size() - 2] == 0 && client.EndsWithin(5s);
}

class RelayOnTheDouble : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::ofstream((settings.Path() / "settings.json").string()) << nlohmann::json{
            {"settings", {{"Rooms", {{{"name", "Arena_Bronze"}, {"entryCost", 25}, {"payout", 45}}}}}}};
        ASSERT_TRUE(services.Start(std::string(), {"--server-settings", (settings.Path() / "settings.json").string()}));
        calls.SetPort(services.HttpPort());
    }

    // A two-player match: made by the host, joined by the guest (unsigned players when the
    // sessions are empty).
    SMadeMatch MakeMatch(bool isPrivate = false, const std::string& hostSession = std::string(),
                         const std::string& guestSession = std::string())
    {
        SMadeMatch made;
        auto [createStatus, created] = calls.Call(
            "/matchmaking/anon/create",
            {{"bucket", "relay"}, {"maxPlayers", 2}, {"metadata", {{"match_is_private", isPrivate}}}}, hostSession);
        EXPECT_EQ(createStatus, 200);
        if (!created.is_object() || !created.contains("ticketChecksum"))
            return made;
        made.id = created["matchID"].get<std::string>();
        made.hostChecksum = created["ticketChecksum"].get<uint32_t>();
        auto [joinStatus, joined] = calls.Call("/matchmaking/anon/join", {{"matchID", made.id}}, guestSession);
        EXPECT_EQ(joinStatus, 200);
        if (joined.is_object() && joined.contains("ticketChecksum"))
            made.guestChecksum = joined["ticketChecksum"].get<uint32_t>();
        return made;
    }

    uint16_t RelayPort() const { return static_cast<uint16_t>(services.RelayTcpPort()); }

    // A player's word on the match's purse: what the purse answers it paid, once it is settled;
    // -1 while it waits, -2 when the word is refused.
    int64_t Report(const std::string& matchID, const std::string& outcome, const std::string& session)
    {
        auto [status, answer] =
            calls.Call("/bank/match/settle", {{"matchID", matchID}, {"game", 0}, {"outcome", outcome}}, session);
        if (status != 200 || !answer.is_object() || !answer.contains("purse"))
            return -2;
        const nlohmann::json& purse = answer["purse"];
        if (!purse.value("settled", false))
            return -1;
        return purse.value("paid", int64_t{-2});
    }

    // The winner's claim, repeated until the purse is settled (the claim alone settles nothing).
    int64_t AwaitPaid(const std::string& matchID, const std::string& session)
    {
        const auto limit = std::chrono::steady_clock::now() + 10s;
        int64_t paid = Report(matchID, "won", session);
        while (paid == -1 && std::chrono::steady_clock::now() < limit)
        {
            std::this_thread::sleep_for(20ms);
            paid = Report(matchID, "won", session);
        }
        return paid;
    }

    CTempDir settings;
    CServicesDouble services;
    CSignedCalls calls;
};
} // namespace

TEST_F(RelayOnTheDouble, ASeatNeedsTheChecksumTheMatchMakerGaveItsPlayer)
{
    const SMadeMatch match = MakeMatch();
    ASSERT_FALSE(match.id.empty());
    // Seven random digits: none is found by counting, and the game's replay search, which takes a
    // seven-character text for a match id, finds the match by it.
    EXPECT_EQ(match.id.size(), 7u);
    EXPECT_TRUE(std::all_of(match.id.begin(), match.id.end(),
                            [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }))
        << match.id;
    EXPECT_NE(match.hostChecksum, match.guestChecksum);

    // What anyone can work out from the id, and another player's number, open no seat.
    const struct
    {
        const char* name;
        uint32_t slot;
        uint32_t checksum;
    } refused[] = {
        {"the id's CRC-32", 0, Crc32(match.id)},
        {"the guest's checksum in the host's seat", 0, match.guestChecksum},
        {"the host's checksum in the guest's seat", 1, match.hostChecksum},
    };
    for (const auto& row : refused)
    {
        SCOPED_TRACE(row.name);
        CTarnClient stranger(RelayPort());
        ASSERT_TRUE(stranger.Send(ProvedTicket(row.slot, match.id, row.checksum)));
        EXPECT_TRUE(Refused(stranger));
    }

    CTarnClient host(RelayPort());
    CTarnClient guest(RelayPort());
    ASSERT_TRUE(host.Send(ProvedTicket(0, match.id, match.hostChecksum)));
    ASSERT_TRUE(Seated(host));
    ASSERT_TRUE(guest.Send(ProvedTicket(1, match.id, match.guestChecksum)));
    ASSERT_TRUE(Seated(guest));

    // A reconnect ticket without the seat's proof takes nothing, and the match goes on.
    CTarnClient thief(RelayPort());
    ASSERT_TRUE(thief.Send(ProvedTicket(1, match.id, Crc32(match.id), 1)));
    EXPECT_TRUE(Refused(thief));
    ASSERT_TRUE(host.Send(GameBody("to the guest")));
    std::optional<std::string> heard = guest.Receive(5s);
    ASSERT_TRUE(heard);
    EXPECT_EQ(TextOf(*heard), "to the guest");

    // Nobody watches a match by a checksum it was not given... unless the match is public.
    CTarnClient spectator(RelayPort());
    ASSERT_TRUE(spectator.Send(JoinBody(match.id)));
    std::optional<std::string> answer = spectator.ReceiveTagged("SJRR", 5s);
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)[answer->size() - 3], 1) << "a public match is watched by its id";
}

TEST_F(RelayOnTheDouble, APrivateMatchIsWatchedByNobodyWhoHoldsOnlyItsId)
{
    const SMadeMatch match = MakeMatch(true);
    ASSERT_FALSE(match.id.empty());
    CTarnClient host(RelayPort());
    CTarnClient guest(RelayPort());
    ASSERT_TRUE(host.Send(ProvedTicket(0, match.id, match.hostChecksum)));
    ASSERT_TRUE(guest.Send(ProvedTicket(1, match.id, match.guestChecksum)));
    ASSERT_TRUE(Seated(host));
    ASSERT_TRUE(host.Send(GameBody("a private move")));

    CTarnClient spectator(RelayPort());
    ASSERT_TRUE(spectator.Send(JoinBody(match.id)));
    std::optional<std::string> answer = spectator.ReceiveTagged("SJRR", 5s);
    ASSERT_TRUE(answer);
    // Joined, finished and full all clear: no such match, and no recording replayed.
    EXPECT_EQ(answer->substr(answer->size() - 3), std::string(3, '\0'));
    EXPECT_FALSE(spectator.ReceiveTagged("RPLYD", 500ms));
}

TEST_F(RelayOnTheDouble, ARoomThatClosedNeverOpensAgain)
{
    const SMadeMatch match = MakeMatch();
    ASSERT_FALSE(match.id.empty());
    {
        CTarnClient host(RelayPort());
        CTarnClient guest(RelayPort());
        // No time to come back, and no room kept once both are gone.
        ASSERT_TRUE(host.Send(ProvedTicket(0, match.id, match.hostChecksum, 0, 0.0)));
        ASSERT_TRUE(guest.Send(ProvedTicket(1, match.id, match.guestChecksum, 0, 0.0)));
        ASSERT_TRUE(Seated(host));
        ASSERT_TRUE(Seated(guest));
        ASSERT_TRUE(host.Send(CleanupBody(0.0f)));
        ASSERT_TRUE(guest.Send(CleanupBody(0.0f)));
        ASSERT_TRUE(host.Send(GameBody("last")));
        ASSERT_TRUE(guest.Receive(5s));
    }
    // Both seats are given up at once and the room closes within a few of the relay's ticks; the
    // captured reconnect ticket, proof and all, is refused after that, as it was before.
    std::this_thread::sleep_for(1s);
    CTarnClient replay(RelayPort());
    ASSERT_TRUE(replay.Send(ProvedTicket(0, match.id, match.hostChecksum, 1, 0.0)));
    EXPECT_TRUE(Refused(replay));
}

TEST_F(RelayOnTheDouble, OnlyTheServicesPlaceAMatchOnARelay)
{
    const auto [hostID, hostSession] = calls.MakePlayer("Host", "76561190000000101");
    ASSERT_FALSE(hostSession.empty());
    auto [status, created] = calls.Call("/matchmaking/create",
                                        {{"bucket", "relay"},
                                         {"maxPlayers", 2},
                                         {"metadata", {{"relay_server_ip", "10.9.9.9"}, {"relay_server_port", 9}}}},
                                        hostSession);
    ASSERT_EQ(status, 200);
    const std::string matchID = created["matchID"].get<std::string>();
    EXPECT_EQ(created["metadata"]["relay_server_ip"], "127.0.0.1") << "what the creator names is replaced";

    for (const char* path :
         {"metadata.relay_server_ip", "metadata.relay_server_port", "metadata.relay_server_protocol"})
    {
        SCOPED_TRACE(path);
        auto [changed, answer] =
            calls.Call("/matchmaking/update", {{"matchID", matchID}, {"modify", {{path, "set:6666"}}}}, hostSession);
        EXPECT_EQ(answer.value("type", ""), "ERR_PERMISSION_DENIED");
    }
    auto [got, match] = calls.Call("/matchmaking/get", {{"matchID", matchID}});
    ASSERT_EQ(got, 200);
    EXPECT_EQ(match["match"]["metadata"]["relay_server_ip"], "127.0.0.1");
    EXPECT_EQ(match["match"]["metadata"]["relay_server_port"], RelayPort());
}

TEST_F(RelayOnTheDouble, OnlyTheMatchsPlayersStakeAndTheRelaySettlesASilentLosersPurse)
{
    const auto [hostID, hostSession] = calls.MakePlayer("Host", "76561190000000201");
    const auto [guestID, guestSession] = calls.MakePlayer("Guest", "76561190000000202");
    const auto [strangerID, strangerSession] = calls.MakePlayer("Stranger", "76561190000000203");
    ASSERT_FALSE(strangerSession.empty());
    const SMadeMatch match = MakeMatch(false, hostSession, guestSession);
    ASSERT_FALSE(match.id.empty());

    const auto stake = [&](const std::string& matchID, const std::string& session)
    {
        auto [status, answer] =
            calls.Call("/bank/match/stake", {{"matchID", matchID}, {"game", 0}, {"room", "Arena_Bronze"}}, session);
        return status == 200 ? std::string() : answer.value("type", std::string("?"));
    };
    EXPECT_EQ(stake(match.id, strangerSession), "ERR_PERMISSION_DENIED") << "a stranger stakes on no match";
    EXPECT_EQ(stake("M00ZNOSUCH0", hostSession), "ERR_BANK_UNKNOWN_MATCH");
    EXPECT_EQ(Report(match.id, "won", strangerSession), -2) << "the refused stake made the stranger no staker";
    ASSERT_EQ(stake(match.id, hostSession), "");
    ASSERT_EQ(stake(match.id, guestSession), "");

    // The host loses ("PD") and never reports; the guest never reports either.
    CTarnClient host(RelayPort());
    CTarnClient guest(RelayPort());
    ASSERT_TRUE(host.Send(ProvedTicket(0, match.id, match.hostChecksum)));
    ASSERT_TRUE(guest.Send(ProvedTicket(1, match.id, match.guestChecksum)));
    ASSERT_TRUE(Seated(host));
    ASSERT_TRUE(Seated(guest));
    std::string defeat;
    PutText(defeat, "PD");
    defeat.push_back(0);
    defeat.push_back(1);
    ASSERT_TRUE(host.Send(defeat));
    ASSERT_TRUE(guest.ReceiveTagged("PD", 5s));

    // The relay's word pays the guest the pot within a moment, whatever the loser claims after.
    EXPECT_EQ(AwaitPaid(match.id, guestSession), 45);
    EXPECT_EQ(Report(match.id, "won", hostSession), 0);
    EXPECT_EQ(Report(match.id, "won", guestSession), 45);
}

TEST_F(RelayOnTheDouble, ANewPairIsSeatedWithinASecondWhileStrangersHoldConnectionsAndHandshakesOpen)
{
    // The test holds every connection's both ends.
    rlimit files{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
    if (files.rlim_cur < 4096)
    {
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, 4096);
        setrlimit(RLIMIT_NOFILE, &files);
    }
    if (files.rlim_cur < 2048)
        GTEST_SKIP() << "too few descriptors for the flood";

    // 1,100 connections that send latency tests and never a ticket, and 300 UDP handshakes.
    std::vector<std::unique_ptr<CTarnClient>> idle;
    std::string echo;
    PutText(echo, "ECHO");
    for (int i = 0; i < 1100; ++i)
    {
        idle.push_back(std::make_unique<CTarnClient>(RelayPort()));
        idle.back()->Send(echo);
    }
    std::vector<std::unique_ptr<CDatagramSocket>> handshakes;
    for (int i = 0; i < 300; ++i)
    {
        handshakes.push_back(std::make_unique<CDatagramSocket>());
        handshakes.back()->SendPacket(static_cast<uint16_t>(services.RelayUdpPort()),
                                      Handshake("flood-" + std::to_string(i), false));
    }

    const SMadeMatch match = MakeMatch();
    ASSERT_FALSE(match.id.empty());
    const auto start = std::chrono::steady_clock::now();
    CTarnClient host(RelayPort());
    CTarnClient guest(RelayPort());
    ASSERT_TRUE(host.Send(ProvedTicket(0, match.id, match.hostChecksum)));
    ASSERT_TRUE(guest.Send(ProvedTicket(1, match.id, match.guestChecksum)));
    ASSERT_TRUE(Seated(host));
    ASSERT_TRUE(Seated(guest));
    ASSERT_TRUE(host.Send(GameBody("through the flood")));
    std::optional<std::string> heard = guest.Receive(5s);
    ASSERT_TRUE(heard);
    EXPECT_EQ(TextOf(*heard), "through the flood");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, 1s) << "seated after " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                        << " ms";

    // A new UDP peer is answered too.
    CDatagramSocket peer;
    peer.SendPacket(static_cast<uint16_t>(services.RelayUdpPort()), Handshake("a-new-peer", false));
    std::optional<SPacketV2> answered = peer.Receive(1s);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->type, SPacketV2::EType::Handshake);
}

TEST_F(RelayOnTheDouble, ALoserWhoVanishesWithoutAWordLosesThePurseWhenItsTimeToComeBackRunsOut)
{
    const auto [hostID, hostSession] = calls.MakePlayer("Host", "76561190000000301");
    const auto [guestID, guestSession] = calls.MakePlayer("Guest", "76561190000000302");
    ASSERT_FALSE(guestSession.empty());
    const SMadeMatch match = MakeMatch(false, hostSession, guestSession);
    ASSERT_FALSE(match.id.empty());
    for (const std::string& session : {hostSession, guestSession})
    {
        auto [status, answer] =
            calls.Call("/bank/match/stake", {{"matchID", match.id}, {"game", 0}, {"room", "Arena_Bronze"}}, session);
        ASSERT_EQ(status, 200) << answer.dump();
    }
    CTarnClient host(RelayPort());
    ASSERT_TRUE(host.Send(ProvedTicket(0, match.id, match.hostChecksum)));
    ASSERT_TRUE(Seated(host));
    {
        // The guest gives itself half a second to come back, then vanishes mid-match.
        CTarnClient guest(RelayPort());
        ASSERT_TRUE(guest.Send(ProvedTicket(1, match.id, match.guestChecksum, 0, 0.5)));
        ASSERT_TRUE(Seated(guest));
    }
    ASSERT_TRUE(host.ReceiveTagged("DCD", 10s)) << "the host was not told its opponent is gone";
    EXPECT_EQ(AwaitPaid(match.id, hostSession), 45);
    EXPECT_EQ(Report(match.id, "lost", guestSession), 0);
}

TEST_F(RelayOnTheDouble, AStonewallingLoserIsNotPaidAndTheWinnerIsPaidWithoutLeaving)
{
    struct SCase
    {
        const char* what;
        bool winnerClaims; // the winner's game claims the win; otherwise it leaves without a word
        bool replyLost;    // the winner's first word on the purse loses its reply after the settle
    };
    const SCase cases[] = {
        {"the winner claims the win and stays", true, false},
        {"the winner claims, and the reply to its word is lost", true, true},
        {"the winner leaves without a claim", false, false},
    };
    int number = 0;
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        const std::string n = std::to_string(number++);
        const auto [hostID, hostSession] = calls.MakePlayer("Stonewall" + n, "7656119000000040" + n);
        const auto [guestID, guestSession] = calls.MakePlayer("Winner" + n, "7656119000000050" + n);
        ASSERT_FALSE(guestSession.empty());
        const SMadeMatch match = MakeMatch(false, hostSession, guestSession);
        ASSERT_FALSE(match.id.empty());
        for (const std::string& session : {hostSession, guestSession})
        {
            auto [status, answer] = calls.Call("/bank/match/stake",
                                               {{"matchID", match.id}, {"game", 0}, {"room", "Arena_Bronze"}}, session);
            ASSERT_EQ(status, 200) << answer.dump();
        }

        // The host's game runs out of lives and says so, but its player never concedes: it only
        // keeps its connection alive with latency tests.
        CTarnClient host(RelayPort());
        ASSERT_TRUE(host.Send(ProvedTicket(0, match.id, match.hostChecksum)));
        ASSERT_TRUE(Seated(host));
        auto guest = std::make_unique<CTarnClient>(RelayPort());
        ASSERT_TRUE(guest->Send(ProvedTicket(1, match.id, match.guestChecksum, 0, 0.5)));
        ASSERT_TRUE(Seated(*guest));
        ASSERT_TRUE(host.Send(LivesBody(0)));
        ASSERT_TRUE(guest->Receive(5s));
        std::string echo;
        PutText(echo, "ECHO");
        ASSERT_TRUE(host.Send(echo));

        if (row.winnerClaims)
        {
            // The claim is answered as a concession would be, and the winner is still seated.
            ASSERT_TRUE(guest->Send(DefeatBody(3, false)));
            std::optional<std::string> won = guest->ReceiveTagged("PD", 5s);
            ASSERT_TRUE(won);
            EXPECT_FALSE(SpeaksOfOwnDefeat(*won));
            std::optional<std::string> lost = host.ReceiveTagged("PD", 5s);
            ASSERT_TRUE(lost);
            EXPECT_TRUE(SpeaksOfOwnDefeat(*lost));
            EXPECT_FALSE(guest->EndsWithin(0ms));
        }
        else
        {
            // The stonewall waits the winner out, but its own report of its lives decides.
            guest.reset();
            ASSERT_TRUE(host.ReceiveTagged("DCD", 10s));
        }
        if (row.replyLost)
        {
            ASSERT_TRUE(services.SetFaults({{"cutBody", 1}}));
            EXPECT_EQ(Report(match.id, "won", guestSession), -2) << "the reply was to be lost";
            EXPECT_EQ(Report(match.id, "won", guestSession), 45) << "the repeated word hears what it was paid";
        }
        EXPECT_EQ(AwaitPaid(match.id, guestSession), 45);
        EXPECT_EQ(Report(match.id, "won", hostSession), 0) << "the stonewall's claim pays it nothing";
        EXPECT_EQ(Report(match.id, "won", guestSession), 45) << "the pot is paid once";
        if (guest)
        {
            EXPECT_FALSE(guest->EndsWithin(0ms)) << "the winner was paid without leaving";
        }
    }
}
