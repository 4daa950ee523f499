// test-labels: threads
// What the double keeps is bounded, per caller and in all, and only those it concerns read it:
// invitations, match metadata, channel messages, nonces, scores and heartbeats, against the
// program on 127.0.0.1 with envelopes built by hand.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <future>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Http/ApiServer.h"
#include "Http/BoardScoreService.h"
#include "Http/FileStore.h"
#include "Http/MatchmakingService.h"
#include "Http/PaymentService.h"
#include "Http/PubSubService.h"
#include "Http/TournamentIndex.h"
#include "Http/ServiceDatabase.h"
#include "ServicesDouble.h"
#include "SignedCalls.h"
#include "tests/Support/TempDir.h"

namespace
{
class ServicesLimitsTest : public ::testing::Test
{
protected:
    void Start(const std::string& folder = std::string(), const std::vector<std::string>& more = {})
    {
        ASSERT_TRUE(services.Start(folder, more));
        calls.SetPort(services.HttpPort());
    }
    void SetUp() override {}

    // A match Ann creates; its id.
    std::string CreateMatch(const std::string& session, const nlohmann::json& metadata = nlohmann::json::object())
    {
        auto [status, made] = calls.Call("/matchmaking/anon/create",
                                         {{"bucket", "private"}, {"maxPlayers", 2}, {"metadata", metadata}}, session);
        EXPECT_EQ(status, 200) << made.dump();
        return made.value("matchID", std::string());
    }

    // The invitations the caller reads for the players named.
    size_t InvitesRead(const std::vector<std::string>& providerIds, const std::string& session)
    {
        auto [status, got] =
            calls.Call("/matchmaking/invite/get", {{"providerIds", providerIds}, {"type", "private"}}, session);
        EXPECT_EQ(status, 200) << got.dump();
        size_t count = 0;
        for (const nlohmann::json& entry : got.value("invites", nlohmann::json::array()))
            count += entry["invites"].size();
        return count;
    }

    // The Steam id of the local account a test made with this identity.
    static std::string SteamID(const std::string& identity)
    {
        return std::to_string(76561197960265728ull + std::stoull(identity));
    }

    static uint64_t FileSize(const std::filesystem::path& path)
    {
        std::error_code error;
        const uint64_t size = std::filesystem::file_size(path, error);
        return error ? 0 : size;
    }

    CServicesDouble services;
    CSignedCalls calls;
};
} // namespace

TEST_F(ServicesLimitsTest, InvitationsAreReadOnlyByTheInvitedAndTheMatchsPlayersAndAreBounded)
{
    Start();
    const auto [ann, annSession] = calls.MakePlayer("Ann", "9201");
    const auto [bob, bobSession] = calls.MakePlayer("Bob", "9202");
    const auto [eve, eveSession] = calls.MakePlayer("Eve", "9203");
    const std::string matchID = CreateMatch(annSession);
    auto [setStatus, set] = calls.Call(
        "/matchmaking/invite/set",
        {{"matchID", matchID}, {"providerIds", {"9202"}}, {"type", "private"}, {"metadata", "hi"}, {"expiresIn", 600}},
        annSession);
    ASSERT_EQ(setStatus, 200) << set.dump();

    // Unsigned, nobody reads them (an empty list, as for anyone not invited); a stranger reads none; the invited player
    // and the host do.
    EXPECT_EQ(InvitesRead({"9202"}, std::string()), 0u);
    EXPECT_EQ(InvitesRead({"9202"}, eveSession), 0u);
    EXPECT_EQ(InvitesRead({"9202"}, bobSession), 1u);
    EXPECT_EQ(InvitesRead({"9202"}, annSession), 1u);

    // Ids and types are short, and one account keeps a bounded number open.
    const struct
    {
        const char* name;
        nlohmann::json providerIds;
        std::string type;
    } refused[] = {
        {"a long provider id", {std::string(CMatchmakingService::kMaxProviderIdLength + 1, '7')}, "private"},
        {"a long type", {"9202"}, std::string(CMatchmakingService::kMaxInviteTypeLength + 1, 't')},
        {"an empty provider id", {""}, "private"},
    };
    for (const auto& row : refused)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(calls
                      .Call("/matchmaking/invite/set",
                            {{"matchID", matchID},
                             {"providerIds", row.providerIds},
                             {"type", row.type},
                             {"metadata", ""},
                             {"expiresIn", 600}},
                            annSession)
                      .second["type"],
                  "ERR_INVALID_REQUEST");
    }
    size_t sent = 1;
    int call = 0;
    while (sent + CMatchmakingService::kMaxInvitesPerCall <= CMatchmakingService::kMaxInvitesPerSender)
    {
        std::vector<std::string> ids;
        for (size_t i = 0; i < CMatchmakingService::kMaxInvitesPerCall; ++i)
            ids.push_back("p" + std::to_string(call) + "-" + std::to_string(i));
        ++call;
        ASSERT_EQ(calls
                      .Call("/matchmaking/invite/set",
                            {{"matchID", matchID},
                             {"providerIds", ids},
                             {"type", "private"},
                             {"metadata", ""},
                             {"expiresIn", 0}},
                            annSession)
                      .first,
                  200);
        sent += ids.size();
    }
    std::vector<std::string> more;
    for (size_t i = 0; i + sent < CMatchmakingService::kMaxInvitesPerSender; ++i)
        more.push_back("q" + std::to_string(i));
    more.push_back("over");
    EXPECT_EQ(
        calls
            .Call(
                "/matchmaking/invite/set",
                {{"matchID", matchID}, {"providerIds", more}, {"type", "private"}, {"metadata", ""}, {"expiresIn", 0}},
                annSession)
            .second["type"],
        "ERR_MATCHMAKING_TOO_MANY_INVITES");

    // A match that goes takes its invitations with it, and frees the sender's share.
    ASSERT_EQ(calls.Call("/matchmaking/purge", {{"matchID", matchID}}, annSession).first, 200);
    EXPECT_EQ(InvitesRead({"9202"}, bobSession), 0u);
    const std::string next = CreateMatch(annSession);
    EXPECT_EQ(
        calls
            .Call("/matchmaking/invite/set",
                  {{"matchID", next}, {"providerIds", more}, {"type", "private"}, {"metadata", ""}, {"expiresIn", 0}},
                  annSession)
            .first,
        200);
}

// The clock stands still between the steps, so nothing here waits for a periodic sweep: an
// invitation is freed when it expires or its match goes, at that moment.
TEST_F(ServicesLimitsTest, AnInvitationIsFreedTheMomentItExpiresOrItsMatchGoes)
{
    Start();
    const int64_t startMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    ASSERT_TRUE(services.SetFaults({{"fixedTimeMs", startMs}}));
    const auto [ann, session] = calls.MakePlayer("Ann", "9251");
    // Invitations of the match to new players, 16 a call; the status of each call.
    int batch = 0;
    const auto invite = [&](const std::string& matchID, size_t count, int64_t expiresIn)
    {
        std::vector<int> statuses;
        for (size_t sent = 0; sent < count; sent += CMatchmakingService::kMaxInvitesPerCall)
        {
            std::vector<std::string> ids;
            for (size_t i = 0; i < CMatchmakingService::kMaxInvitesPerCall; ++i)
                ids.push_back("b" + std::to_string(batch) + "-" + std::to_string(i));
            ++batch;
            statuses.push_back(calls
                                   .Call("/matchmaking/invite/set",
                                         {{"matchID", matchID},
                                          {"providerIds", ids},
                                          {"type", "private"},
                                          {"metadata", ""},
                                          {"expiresIn", expiresIn}},
                                         session)
                                   .first);
        }
        return statuses;
    };
    const std::vector<int> allTaken(CMatchmakingService::kMaxInvitesPerSender / CMatchmakingService::kMaxInvitesPerCall,
                                    200);
    const std::string first = CreateMatch(session);
    const std::string second = CreateMatch(session);
    ASSERT_EQ(invite(first, CMatchmakingService::kMaxInvitesPerSender, 600), allTaken);
    ASSERT_NE(invite(second, 1, 600), std::vector<int>{200}) << "the sender's share is full";

    // The first match goes: its invitations free the share in the same instant.
    ASSERT_EQ(calls.Call("/matchmaking/remove", {{"matchID", first}}, session).first, 200);
    EXPECT_EQ(invite(second, CMatchmakingService::kMaxInvitesPerCall, 600), std::vector<int>{200});
    const std::string lasting = "b" + std::to_string(batch - 1) + "-0";

    // The rest of the share, for a second: full again until that second has passed.
    const size_t rest = CMatchmakingService::kMaxInvitesPerSender - CMatchmakingService::kMaxInvitesPerCall;
    ASSERT_EQ(invite(second, rest, 1), std::vector<int>(rest / CMatchmakingService::kMaxInvitesPerCall, 200));
    const std::string brief = "b" + std::to_string(batch - 1) + "-0";
    ASSERT_NE(invite(second, 1, 600), std::vector<int>{200});
    EXPECT_EQ(InvitesRead({brief, lasting}, session), 2u);
    ASSERT_TRUE(services.SetFaults({{"fixedTimeMs", startMs + 999}}));
    EXPECT_NE(invite(second, 1, 600), std::vector<int>{200}) << "not expired a moment before its time";
    ASSERT_TRUE(services.SetFaults({{"fixedTimeMs", startMs + 1000}}));
    EXPECT_EQ(InvitesRead({brief, lasting}, session), 1u) << "the expired one is not shown";
    EXPECT_EQ(invite(second, rest, 600), std::vector<int>(rest / CMatchmakingService::kMaxInvitesPerCall, 200))
        << "the expired ones freed the share";
}

TEST_F(ServicesLimitsTest, AnUnsignedMatchKeepsBoundedMetadata)
{
    Start();
    const nlohmann::json small = {{"note", std::string(8 * 1024, 'm')}};
    const nlohmann::json large = {{"note", std::string(CMatchmakingService::kMaxMetadataBytes, 'm')}};
    EXPECT_FALSE(CreateMatch(std::string(), small).empty());
    auto [status, refused] =
        calls.Call("/matchmaking/anon/create", {{"bucket", "private"}, {"maxPlayers", 2}, {"metadata", large}});
    EXPECT_EQ(refused["type"], "ERR_INVALID_REQUEST") << status;
}

TEST_F(ServicesLimitsTest, UpdatesCannotGrowAMatchsMetadataPastItsCap)
{
    Start();
    const auto [ann, session] = calls.MakePlayer("Ann", "9211");
    const std::string matchID = CreateMatch(session, {{"map", 1}});
    ASSERT_FALSE(matchID.empty());
    const auto update = [&](const nlohmann::json& modify) {
        return calls.Call("/matchmaking/update", {{"matchID", matchID}, {"modify", modify}}, session);
    };
    const auto storedBytes = [&]
    {
        // A private match's whole metadata is read by its players.
        auto [status, got] = calls.Call("/matchmaking/get", {{"matchID", matchID}}, session);
        EXPECT_EQ(status, 200) << got.dump();
        return got["match"]["metadata"].dump().size();
    };
    // Step by step, in texts and in lists, the metadata stops at the cap.
    const std::string piece(3 * 1024, 'u');
    size_t accepted = 0;
    std::string refusal;
    for (int i = 0; i < 12 && refusal.empty(); ++i)
    {
        const nlohmann::json modify =
            i % 2 == 0
                ? nlohmann::json{{"metadata.t" + std::to_string(i), "setraw:" + piece}}
                : nlohmann::json{{"metadata.l" + std::to_string(i), std::vector<std::string>(2, "add:" + piece)}};
        auto [status, reply] = update(modify);
        if (status == 200)
            ++accepted;
        else
            refusal = reply.value("type", std::string("none"));
    }
    EXPECT_EQ(refusal, "ERR_INVALID_REQUEST");
    EXPECT_GE(accepted, 2u) << "updates within the cap are taken";
    const size_t held = storedBytes();
    EXPECT_LE(held, CMatchmakingService::kMaxMetadataBytes);
    // One large change at once is refused whole, and the match keeps what it had.
    EXPECT_EQ(
        update({{"metadata.map", "set:2"}, {"metadata.big", "setraw:" + std::string(16 * 1024, 'b')}}).second["type"],
        "ERR_INVALID_REQUEST");
    EXPECT_EQ(storedBytes(), held);
    // Changes that keep it within the cap still go through, a shrinking one first.
    ASSERT_EQ(update({{"metadata.t0", "setraw:short"}}).first, 200);
    EXPECT_EQ(update({{"metadata.map", "inc:1"}}).first, 200);
    EXPECT_LT(storedBytes(), held);
}

TEST_F(ServicesLimitsTest, InputsOutOfRangeAreAnswered400)
{
    Start();
    const auto [ann, session] = calls.MakePlayer("Ann", "9301");
    // A heartbeat that would overflow its expiry.
    auto [beatStatus, beat] =
        calls.Call("/matchmaking/relay/heartbeat",
                   {{"port", 4000}, {"metadata", ""}, {"duration", 9000000000000000000LL}, {"load", 0}});
    EXPECT_EQ(beatStatus, 400);
    EXPECT_EQ(beat["type"], "ERR_INVALID_REQUEST");
    EXPECT_EQ(
        calls.Call("/matchmaking/relay/heartbeat", {{"port", 4000}, {"metadata", ""}, {"duration", 60}, {"load", 0}})
            .first,
        200);
    // A flag of the wrong kind.
    for (const nlohmann::json& wrong : {nlohmann::json("yes"), nlohmann::json(1), nlohmann::json::array()})
    {
        SCOPED_TRACE(wrong.dump());
        auto [status, error] = calls.Call(
            "/user/search", {{"method", "brapiID"}, {"keys", {ann}}, {"includeOnlineStatus", wrong}}, session);
        EXPECT_EQ(status, 400);
        EXPECT_EQ(error["type"], "ERR_INVALID_REQUEST");
    }
    EXPECT_EQ(
        calls.Call("/user/search", {{"method", "brapiID"}, {"keys", {ann}}, {"includeOnlineStatus", true}}, session)
            .first,
        200);
    // A nonce longer than any client makes.
    const std::string text = "{}";
    const std::string nonce(CApiServer::kMaxNonceLength + 1, '1');
    EXPECT_EQ(calls.PostRaw("/utility/time", CSignedCalls::Envelope(text, nonce, std::string()).dump()).first, 400);
}

TEST_F(ServicesLimitsTest, ChannelMessagesAreRowsWithBoundedPayloadsAndShares)
{
    CTempDir folder;
    Start(folder.Path().string());
    const auto [ann, session] = calls.MakePlayer("Ann", "9401");
    const auto send = [&](const nlohmann::json& channels, const std::string& payload)
    {
        return calls.Call("/pubsub/global/send",
                          {{"channels", channels},
                           {"messageData", {{"payload", payload}}},
                           {"expiresIn", 0},
                           {"type", 1},
                           {"isPublic", true}},
                          session);
    };
    const std::string payload(CPubSubService::kMaxPayloadBytes, 'p');
    EXPECT_EQ(send({"lobby"}, payload + "p").second["type"], "ERR_INVALID_REQUEST");
    const auto databaseBytes = [&]
    { return FileSize(folder.Path() / "services.sqlite") + FileSize(folder.Path() / "services.sqlite-wal"); };
    const uint64_t before = databaseBytes();
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(send({"lobby"}, payload).first, 200);
    // Twenty sends write twenty rows, never the channel again and again (210 copies of a payload).
    EXPECT_LT(databaseBytes() - before, 60u * payload.size()) << "grew by " << databaseBytes() - before;

    // The channel reads back whole and in order after a restart.
    services.Stop();
    Start(folder.Path().string());
    auto [readStatus, read] = calls.Call("/pubsub/global/read", {{"channel", "lobby"}, {"lastUpdated", 0}}, session);
    ASSERT_EQ(readStatus, 200) << read.dump();
    ASSERT_EQ(read["channel"]["messages"].size(), 20u);
    EXPECT_LT(read["channel"]["messages"][0]["id"].get<std::string>(),
              read["channel"]["messages"][19]["id"].get<std::string>());

    // One player's share of the store is bounded.
    std::vector<std::string> channels;
    for (size_t i = 0; i < CPubSubService::kMaxChannelsPerSend; ++i)
        channels.push_back("c" + std::to_string(i));
    size_t held = 20;
    while (held + channels.size() <= CPubSubService::kMaxMessagesPerSender)
    {
        ASSERT_EQ(send(channels, "x").first, 200);
        held += channels.size();
    }
    std::vector<std::string> over(channels.begin(),
                                  channels.begin() +
                                      static_cast<std::ptrdiff_t>(CPubSubService::kMaxMessagesPerSender - held + 1));
    EXPECT_EQ(send(over, "x").second["type"], "ERR_PUBSUB_TOO_MANY_MESSAGES");
    const auto [bob, bobSession] = calls.MakePlayer("Bob", "9402");
    EXPECT_EQ(calls
                  .Call("/pubsub/global/send",
                        {{"channels", {"lobby"}},
                         {"messageData", {{"payload", "mine"}}},
                         {"expiresIn", 0},
                         {"type", 1},
                         {"isPublic", true}},
                        bobSession)
                  .first,
              200)
        << "another player's share is its own";
}

TEST_F(ServicesLimitsTest, OnlyTheSenderRemovesAMessageFoundByItsId)
{
    Start();
    const auto [ann, annSession] = calls.MakePlayer("Ann", "9421");
    const auto [bob, bobSession] = calls.MakePlayer("Bob", "9422");
    auto [sentStatus, sent] = calls.Call("/pubsub/global/send",
                                         {{"channels", {"alpha", "beta"}},
                                          {"messageData", {{"payload", "hello"}}},
                                          {"expiresIn", 0},
                                          {"type", 1},
                                          {"isPublic", true}},
                                         annSession);
    ASSERT_EQ(sentStatus, 200) << sent.dump();
    const std::string id = sent["message"]["id"].get<std::string>();
    const auto remove = [&](const std::string& message, const std::string& session) {
        return calls.Call("/pubsub/user/remove", {{"message", message}}, session).second.value("type", std::string());
    };
    const auto payloads = [&](const std::string& channel)
    {
        auto [status, read] = calls.Call("/pubsub/global/read", {{"channel", channel}, {"lastUpdated", 0}}, annSession);
        EXPECT_EQ(status, 200) << read.dump();
        return read["channel"]["messages"].size();
    };
    EXPECT_EQ(remove(id, bobSession), "ERR_PUBSUB_PERMISSION_DENIED");
    EXPECT_EQ(remove("msg99999999", annSession), "ERR_PUBSUB_MESSAGE_NOT_FOUND");
    EXPECT_EQ(remove("x", annSession), "ERR_PUBSUB_MESSAGE_NOT_FOUND");
    // Each removal takes the message from one channel, the first by name.
    EXPECT_EQ(remove(id, annSession), "");
    EXPECT_EQ(payloads("alpha"), 0u);
    EXPECT_EQ(payloads("beta"), 1u);
    EXPECT_EQ(remove(id, annSession), "");
    EXPECT_EQ(payloads("beta"), 0u);
    EXPECT_EQ(remove(id, annSession), "ERR_PUBSUB_MESSAGE_NOT_FOUND");
}

TEST_F(ServicesLimitsTest, ExpiredChannelMessagesAreFreedAndNeverDelivered)
{
    CTempDir folder;
    const std::string databaseFile = (folder.Path() / "services.sqlite").string();
    const auto row = [](const std::string& id, const std::string& payload, uint64_t createdAt, uint64_t expiresIn)
    {
        return nlohmann::json{{"id", id},
                              {"sender", "old-sender"},
                              {"payload", payload},
                              {"createdAt", createdAt},
                              {"expiresIn", expiresIn},
                              {"isPublic", true},
                              {"type", 1}}
            .dump();
    };
    // Rows an earlier run left: one long expired, one without an end.
    {
        CServiceDatabase database;
        std::string error;
        ASSERT_TRUE(database.OpenFile(databaseFile, error)) << error;
        CServiceWrite write;
        write.Put("channel_message", "global:lobby\nmsg00000001", row("msg00000001", "stale", 1000, 1000));
        write.Put("channel_message", "global:lobby\nmsg00000002", row("msg00000002", "kept", 1000, 0));
        ASSERT_TRUE(database.Commit(write));
    }
    const auto storedPayloads = [&](const std::string& channelKey)
    {
        CServiceDatabase database;
        std::string error;
        EXPECT_TRUE(database.OpenFile(databaseFile, error)) << error;
        std::vector<std::string> payloads;
        for (const auto& [key, text] : database.Records("channel_message"))
            if (channelKey.empty() || key.rfind(channelKey + "\n", 0) == 0)
                payloads.push_back(nlohmann::json::parse(text)["payload"].get<std::string>());
        return payloads;
    };

    Start(folder.Path().string());
    const auto [ann, session] = calls.MakePlayer("Ann", "9411");
    const auto send = [&](const nlohmann::json& channels, const std::string& payload, int64_t expiresIn)
    {
        return calls
            .Call("/pubsub/global/send",
                  {{"channels", channels},
                   {"messageData", {{"payload", payload}}},
                   {"expiresIn", expiresIn},
                   {"type", 1},
                   {"isPublic", true}},
                  session)
            .first;
    };
    ASSERT_EQ(send({"lobby", "elsewhere"}, "brief", 1), 200);
    ASSERT_EQ(send({"lobby"}, "lasting", 0), 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto [readStatus, read] = calls.Call("/pubsub/global/read", {{"channel", "lobby"}, {"lastUpdated", 0}}, session);
    ASSERT_EQ(readStatus, 200) << read.dump();
    std::vector<std::string> delivered;
    for (const nlohmann::json& message : read["channel"]["messages"])
        delivered.push_back(message["messageData"]["payload"].get<std::string>());
    EXPECT_EQ(delivered, (std::vector<std::string>{"kept", "lasting"}));

    // Freed from the database: at start, and on the read of their channel.
    services.Stop();
    EXPECT_EQ(storedPayloads("global:lobby"), (std::vector<std::string>{"kept", "lasting"}));
    // A channel nobody read is freed at the next start.
    Start(folder.Path().string());
    services.Stop();
    EXPECT_EQ(storedPayloads(std::string()), (std::vector<std::string>{"kept", "lasting"}));
}

TEST_F(ServicesLimitsTest, ExpiredNoncesAreFreedAtStartAndEachIsKeptAsADigest)
{
    CServiceDatabase database;
    EXPECT_TRUE(database.RememberNonce("old", 1000, 2000));
    EXPECT_TRUE(database.RememberNonce("live", 1000, 9000));
    EXPECT_EQ(database.CountNonces(), 2u);
    database.DropExpiredNonces(5000);
    EXPECT_EQ(database.CountNonces(), 1u);
    EXPECT_FALSE(database.RememberNonce("live", 5000, 9000)) << "a live nonce is still refused again";

    // Through the program: however long the nonce, what is kept is a digest.
    CTempDir folder;
    Start(folder.Path().string());
    const std::string nonce = std::string(CApiServer::kMaxNonceLength - 20, 'n') + ":" +
                              std::to_string(static_cast<long long>(std::time(nullptr))) + ":7";
    EXPECT_EQ(calls.PostRaw("/utility/time", CSignedCalls::Envelope("{}", nonce, std::string()).dump()).first, 200);
    EXPECT_EQ(calls.PostRaw("/utility/time", CSignedCalls::Envelope("{}", nonce, std::string()).dump()).first, 400)
        << "a replay is refused";
    services.Stop();
    for (const char* name : {"services.sqlite", "services.sqlite-wal"})
    {
        std::ifstream file(folder.Path() / name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find(std::string(40, 'n')), std::string::npos) << name;
    }
}

TEST_F(ServicesLimitsTest, TheScoreLimitHoldsOnEveryRoadThatStoresAScore)
{
    Start();
    const auto [ann, session] = calls.MakePlayer("Ann", "9501");
    // The weekly road.
    EXPECT_EQ(calls
                  .Call("/leaderboard/set/epoch",
                        {{"templateID", "WeeklyMedallions:{{EPOCH_WEEK}}"}, {"score", 1000001}}, session)
                  .second["type"],
              "ERR_LEADERBOARD_SCORE_LIMIT");
    EXPECT_EQ(calls
                  .Call("/leaderboard/set/epoch",
                        {{"templateID", "WeeklyMedallions:{{EPOCH_WEEK}}"}, {"score", 1000000}}, session)
                  .first,
              200);
    // Increments cannot pass it step by step.
    const auto increment = [&](int64_t score)
    {
        return calls.Call(
            "/leaderboard/set/multi",
            {{"scores", {{{"leaderboardID", "ladder:S9:Rating"}, {"setModifier", "INCREMENT"}, {"score", score}}}}},
            session);
    };
    EXPECT_EQ(increment(600000).first, 200);
    EXPECT_EQ(increment(600000).second["type"], "ERR_LEADERBOARD_SCORE_LIMIT");
    EXPECT_EQ(increment(400000).first, 200) << "up to the limit itself";
    httplib::Client control("127.0.0.1", services.HttpPort());
    auto board = control.Get("/_double/leaderboard/board?leaderboardID=ladder:S9:Rating");
    ASSERT_TRUE(board);
    EXPECT_EQ(nlohmann::json::parse(board->body), nlohmann::json({{ann, 1000000}}));
}

TEST_F(ServicesLimitsTest, APlayersCloudSpaceIsBoundedInFiles)
{
    Start();
    const auto [ann, session] = calls.MakePlayer("Ann", "9601");
    const auto save = [&](const std::string& name, const std::string& data)
    {
        return calls.Call("/storage/save", {{"filename", name}, {"data", data}, {"options", nlohmann::json::object()}},
                          session);
    };
    for (size_t i = 0; i < CFileStore::kMaxFilesPerOwner; ++i)
        ASSERT_EQ(save("f" + std::to_string(i), "x").first, 200) << i;
    EXPECT_EQ(save("one-more", "x").second["type"], "ERR_STORAGE_QUOTA_EXCEEDED");
    EXPECT_EQ(save("f0", "saved again").first, 200) << "a file saved again counts once";
}

TEST_F(ServicesLimitsTest, APlayersCloudSpaceIsBoundedInBytes)
{
    constexpr size_t kCap = 4096;
    Start(std::string(), {"--max-cloud-bytes", std::to_string(kCap)});
    const auto [ann, session] = calls.MakePlayer("Ann", "9611");
    const auto save = [&](const std::string& name, size_t bytes, const std::string& onSession)
    {
        return calls.Call(
            "/storage/save",
            {{"filename", name}, {"data", std::string(bytes, 'x')}, {"options", nlohmann::json::object()}}, onSession);
    };
    ASSERT_EQ(save("a", 3000, session).first, 200);
    EXPECT_EQ(save("b", kCap - 3000 + 1, session).second["type"], "ERR_STORAGE_QUOTA_EXCEEDED");
    EXPECT_EQ(save("b", kCap - 3000, session).first, 200) << "up to the cap itself";
    EXPECT_EQ(save("a", 3000, session).first, 200) << "a file saved again counts once";
    EXPECT_EQ(save("a", 3001, session).second["type"], "ERR_STORAGE_QUOTA_EXCEEDED") << "nor may it grow past";
    EXPECT_EQ(save("b", 10, session).first, 200) << "a smaller file frees room";
    const auto [bob, bobSession] = calls.MakePlayer("Bob", "9612");
    EXPECT_EQ(save("a", kCap, bobSession).first, 200) << "another player's space is its own";

    // The setting only lowers the cap.
    CServicesDouble raised;
    EXPECT_FALSE(raised.Start(std::string(), {"--max-cloud-bytes", std::to_string(CFileStore::kMaxBytesPerOwner + 1)}));
}

TEST_F(ServicesLimitsTest, TheAccountsInAllAreBounded)
{
    constexpr size_t kCap = 3;
    Start(std::string(), {"--max-accounts", std::to_string(kCap)});
    std::vector<std::string> made;
    for (size_t i = 0; i < kCap; ++i)
    {
        const auto [id, session] = calls.MakePlayer("P" + std::to_string(i), "98" + std::to_string(i));
        ASSERT_FALSE(session.empty()) << i;
        made.push_back(id);
    }
    const nlohmann::json identity = {
        {"identifier", "9899"}, {"confirmation", ServicesSigning::Md5Hex("9899")}, {"username", "Late"}};
    EXPECT_EQ(calls.Call("/user/create/steam", identity).second["type"], "ERR_USER_LIMIT_REACHED");
    EXPECT_TRUE(calls.LogIn("9899").second.empty()) << "no account was made";
    EXPECT_EQ(calls.LogIn("981").first, made[1]) << "the accounts kept still log in";

    CServicesDouble raised;
    EXPECT_FALSE(raised.Start(std::string(), {"--max-accounts", std::to_string(CUserStore::kMaxUsers + 1)}));
}

TEST_F(ServicesLimitsTest, ACreatorListsABoundedNumberOfTournaments)
{
    Start();
    const auto [ann, session] = calls.MakePlayer("Ann", "9701");
    const nlohmann::json create = {{"index", "tournaments"},
                                   {"payload", {{"creator", ann}, {"open", {{"openId", ""}}}}}};
    for (size_t i = 0; i < CTournamentIndex::kMaxDocumentsPerCreator; ++i)
        ASSERT_EQ(calls.Call("/utility/es/create", create, session).first, 200) << i;
    EXPECT_EQ(calls.Call("/utility/es/create", create, session).second["type"], "ERR_ES_TOO_MANY_DOCUMENTS");
    const auto [bob, bobSession] = calls.MakePlayer("Bob", "9702");
    EXPECT_EQ(
        calls.Call("/utility/es/create", {{"index", "tournaments"}, {"payload", {{"creator", bob}}}}, bobSession).first,
        200)
        << "another creator's share is its own";
}

TEST_F(ServicesLimitsTest, APlayerOpensABoundedNumberOfBoardsOfOtherNamesAndTheGamesBoardsStayOpen)
{
    Start();
    const auto [ann, session] = calls.MakePlayer("Ann", "9801");
    const auto submit = [&](const std::vector<std::string>& boards, int64_t score)
    {
        nlohmann::json scores = nlohmann::json::array();
        for (const std::string& board : boards)
            scores.push_back({{"leaderboardID", board}, {"setModifier", "NONE"}, {"score", score}});
        return calls.Call("/leaderboard/set/multi", {{"scores", scores}}, session);
    };
    std::vector<std::string> own;
    for (size_t i = 0; i < CBoardScoreService::kMaxOtherBoardsPerPlayer; ++i)
        own.push_back("any text " + std::to_string(i));
    ASSERT_EQ(submit(own, 1).first, 200);
    // A further board of its own names is refused, and the whole list with it.
    EXPECT_EQ(submit({"WeeklyMedallions:{{EPOCH_WEEK}}", "one more"}, 2).second["type"],
              "ERR_LEADERBOARD_TOO_MANY_BOARDS");
    // Its own boards still take its scores, and so do the game's boards: the week's world board and a region's.
    EXPECT_EQ(submit(own, 3).first, 200);
    const auto [gameStatus, game] =
        submit({"WeeklyMedallions:{{EPOCH_WEEK}}", "WeeklyMedallions:{{EPOCH_WEEK}}:GB"}, 4);
    EXPECT_EQ(gameStatus, 200) << game.dump();
    httplib::Client control("127.0.0.1", services.HttpPort());
    auto board = control.Get("/_double/leaderboard/board?leaderboardID=one more");
    ASSERT_TRUE(board);
    EXPECT_EQ(nlohmann::json::parse(board->body), nlohmann::json::object()) << "the refused list left nothing";
}

// One player floods the boards from a few threads: its own boards up to its share, then the game's
// region boards, which are never refused, 32 a request, each board's files slowed as by a slow
// disk, so the double publishes without pause. Another player's single score is answered within a
// second meanwhile: the test waits for the reply until a deadline a second after the request and
// asks only whether it came.
TEST_F(ServicesLimitsTest, AnotherPlayersScoreIsAnsweredWithinASecondBesideABoardFlood)
{
    CTempDir folder;
    Start(folder.Path().string());
    const auto [ann, annSession] = calls.MakePlayer("Ann", "9811");
    const auto [bob, bobSession] = calls.MakePlayer("Bob", "9812");
    constexpr int kThreads = 4;
    // A request's 32 boards take about a second to publish.
    httplib::Client control("127.0.0.1", services.HttpPort());
    const auto slowed = control.Post("/_double/leaderboard/publish-delay", R"({"ms": 30})", "application/json");
    ASSERT_TRUE(slowed && slowed->status == 200);
    std::atomic<bool> stop{false};
    std::atomic<int> published{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> flood;
    for (int thread = 0; thread < kThreads; ++thread)
        flood.emplace_back(
            [&, thread, session = annSession]
            {
                CSignedCalls own(services.HttpPort());
                own.SetRunStart(static_cast<long long>(std::time(nullptr)) - 10 - thread);
                for (int request = 0; !stop; ++request)
                {
                    nlohmann::json scores = nlohmann::json::array();
                    for (int i = 0; i < 32; ++i)
                    {
                        // Boards of its own names, new ones on each request (refused past its
                        // share), then the regions', two capitals apiece.
                        const int n = request * 32 + i;
                        const std::string region = {static_cast<char>('A' + (n + thread * 7) % 26),
                                                    static_cast<char>('A' + (n / 26 + thread * 3) % 26)};
                        const std::string board = request % 2 == 0
                                                      ? "flood " + std::to_string(thread) + "-" + std::to_string(n)
                                                      : "WeeklyMedallions:{{EPOCH_WEEK}}:" + region;
                        scores.push_back({{"leaderboardID", board},
                                          {"setModifier", "INCREMENT"},
                                          {"score", 1},
                                          {"metadata", std::string(CBoardScoreService::kMaxMetadataLength, 'a')}});
                    }
                    const int status = own.Call("/leaderboard/set/multi", {{"scores", scores}}, session).first;
                    (status == 200 ? published : refused)++;
                }
            });
    // The flood is under way: as many region requests published as there are threads.
    const auto floodDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (published < kThreads && std::chrono::steady_clock::now() < floodDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    CSignedCalls bobCalls(services.HttpPort());
    bobCalls.SetRunStart(static_cast<long long>(std::time(nullptr)) - 100);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    std::future<std::pair<int, nlohmann::json>> reply = std::async(
        std::launch::async,
        [&bobCalls, session = bobSession]
        {
            return bobCalls.Call(
                "/leaderboard/set/multi",
                {{"scores",
                  {{{"leaderboardID", "WeeklyMedallions:{{EPOCH_WEEK}}"}, {"setModifier", "NONE"}, {"score", 7}}}}},
                session);
        });
    const bool inTime = reply.wait_until(deadline) == std::future_status::ready;
    const auto [status, set] = reply.get();
    stop = true;
    for (std::thread& thread : flood)
        thread.join();
    EXPECT_TRUE(inTime) << "the score waited past its second behind the flood's boards";
    ASSERT_EQ(status, 200) << set.dump();
    EXPECT_EQ(set["scores"]["results"]["WeeklyMedallions:{{EPOCH_WEEK}}"].value("score", 0), 7);
    EXPECT_GT(published.load(), 0) << "the region boards are the game's, never refused";
    EXPECT_GT(refused.load(), 0) << "the player's own new boards went past its share";
}

TEST_F(ServicesLimitsTest, TheSharedTotalsAreOnlyEverLowered)
{
    const std::pair<const char*, size_t> totals[] = {
        {"--max-matches", CMatchmakingService::kMaxMatches},
        {"--max-channel-messages", CPubSubService::kMaxMessages},
        {"--max-tournaments", CTournamentIndex::kMaxDocuments},
        {"--max-payment-orders", CPaymentService::kMaxOrders},
        {"--max-boards", CBoardScoreService::kMaxOtherBoards},
        {"--max-cloud-files", CFileStore::kMaxFiles},
        {"--max-cloud-total-bytes", CFileStore::kMaxBytes},
    };
    for (const auto& [option, total] : totals)
    {
        SCOPED_TRACE(option);
        CServicesDouble raised;
        EXPECT_FALSE(raised.Start(std::string(), {option, std::to_string(total + 1)}));
        CServicesDouble empty;
        EXPECT_FALSE(empty.Start(std::string(), {option, "0"}));
        CServicesDouble lowered;
        EXPECT_TRUE(lowered.Start(std::string(), {option, std::to_string(total)}));
    }
}

// A total filled by one caller still lets another player in: each row fills one store's total as
// a single process can (unsigned where the route is unsigned), then another player uses it.
TEST_F(ServicesLimitsTest, ATotalFilledByOneCallerStillLetsAnotherPlayerIn)
{
    CTempDir folder;
    const std::filesystem::path catalogue = folder.Path() / "catalogue.json";
    std::ofstream(catalogue) << R"({"currency": "USD", "products": {"keshvornix_clubroom": 499}})";
    struct SRow
    {
        const char* store;
        std::vector<std::string> arguments;
        std::function<void(CSignedCalls&)> fill;
        std::function<std::string(CSignedCalls&)> enter; // empty when the other player got in
    };
    const std::vector<SRow> rows = {
        {"accounts, by unsigned creates never signed in to",
         {"--max-accounts", "8"},
         [](CSignedCalls& flood)
         {
             for (int i = 0; i < 40; ++i)
                 flood.Call("/user/create/steam", {{"identifier", "77" + std::to_string(i)},
                                                   {"confirmation", ServicesSigning::Md5Hex("x")},
                                                   {"username", "Flood"}});
         },
         [](CSignedCalls& player)
         {
             const auto [id, session] = player.MakePlayer("Late", "7800");
             return session.empty() ? std::string("the late player has no account") : std::string();
         }},
        {"matches, by unsigned creates",
         {"--max-matches", "64"},
         [](CSignedCalls& flood)
         {
             for (int i = 0; i < 80; ++i)
                 flood.Call("/matchmaking/anon/create",
                            {{"bucket", "private"}, {"maxPlayers", 2}, {"metadata", nlohmann::json::object()}});
         },
         [](CSignedCalls& player)
         {
             const auto [id, session] = player.MakePlayer("Late", "7801");
             auto [status, made] = player.Call(
                 "/matchmaking/create",
                 {{"bucket", "private"}, {"maxPlayers", 2}, {"metadata", nlohmann::json::object()}}, session);
             return status == 200 && made.contains("matchID") ? std::string()
                                                              : "the create was refused: " + made.dump();
         }},
        {"matches, by unsigned plays",
         {"--max-matches", "64"},
         [](CSignedCalls& flood)
         {
             // Each in a bucket of its own, so that each opens a match.
             for (int i = 0; i < 80; ++i)
                 flood.Call("/matchmaking/play", {{"bucket", "flood" + std::to_string(i)}, {"score", 0}});
         },
         [](CSignedCalls& player)
         {
             const auto [id, session] = player.MakePlayer("Late", "7802");
             auto [status, played] = player.Call("/matchmaking/play", {{"bucket", "late"}, {"score", 0}}, session);
             if (status != 200 || !played.contains("matchID"))
                 return "the play was refused: " + played.dump();
             // Nor did the plays open matches past the total.
             auto [createStatus, made] = player.Call(
                 "/matchmaking/create",
                 {{"bucket", "private"}, {"maxPlayers", 2}, {"metadata", nlohmann::json::object()}}, session);
             return createStatus == 200 ? std::string() : "the create was refused: " + made.dump();
         }},
        {"matches, by many signed-in players",
         {"--max-matches", "64"},
         [](CSignedCalls& flood)
         {
             for (size_t account = 0; account * CMatchmakingService::kMaxOpenMatchesPerAccount < 64; ++account)
             {
                 const auto [id, session] = flood.MakePlayer("Flood", "784" + std::to_string(account));
                 for (size_t i = 0; i < CMatchmakingService::kMaxOpenMatchesPerAccount; ++i)
                     flood.Call("/matchmaking/create",
                                {{"bucket", "private"}, {"maxPlayers", 2}, {"metadata", nlohmann::json::object()}},
                                session);
             }
         },
         [](CSignedCalls& player)
         {
             const auto [id, session] = player.MakePlayer("Late", "7850");
             auto [status, made] = player.Call(
                 "/matchmaking/create",
                 {{"bucket", "private"}, {"maxPlayers", 2}, {"metadata", nlohmann::json::object()}}, session);
             return status == 200 && made.contains("matchID") ? std::string()
                                                              : "the create was refused: " + made.dump();
         }},
        {"invitations, by many players' invites",
         {},
         [](CSignedCalls& flood)
         {
             // Each account sends its whole share, to players of their own, until the total is full.
             for (size_t account = 0;
                  account * CMatchmakingService::kMaxInvitesPerSender <= CMatchmakingService::kMaxInvites; ++account)
             {
                 const auto [id, session] = flood.MakePlayer("Flood", "79" + std::to_string(account));
                 auto [status, made] = flood.Call(
                     "/matchmaking/create",
                     {{"bucket", "private"}, {"maxPlayers", 2}, {"metadata", nlohmann::json::object()}}, session);
                 for (size_t call = 0;
                      call * CMatchmakingService::kMaxInvitesPerCall < CMatchmakingService::kMaxInvitesPerSender;
                      ++call)
                 {
                     std::vector<std::string> ids;
                     for (size_t i = 0; i < CMatchmakingService::kMaxInvitesPerCall; ++i)
                         ids.push_back("p" + std::to_string(account) + "-" + std::to_string(call) + "-" +
                                       std::to_string(i));
                     flood.Call("/matchmaking/invite/set",
                                {{"matchID", made.value("matchID", std::string())},
                                 {"providerIds", ids},
                                 {"type", "private"},
                                 {"metadata", ""},
                                 {"expiresIn", 600}},
                                session);
                 }
             }
         },
         [](CSignedCalls& player)
         {
             const auto [id, session] = player.MakePlayer("Late", "7830");
             auto [createStatus, made] = player.Call(
                 "/matchmaking/create",
                 {{"bucket", "private"}, {"maxPlayers", 2}, {"metadata", nlohmann::json::object()}}, session);
             auto [status, invited] = player.Call("/matchmaking/invite/set",
                                                  {{"matchID", made.value("matchID", std::string())},
                                                   {"providerIds", {"friend"}},
                                                   {"type", "private"},
                                                   {"metadata", ""},
                                                   {"expiresIn", 600}},
                                                  session);
             return status == 200 ? std::string() : "the invitation was refused: " + invited.dump();
         }},
        {"channel rows, by one player's sends",
         {"--max-channel-messages", "64"},
         [](CSignedCalls& flood)
         {
             const auto [id, session] = flood.MakePlayer("Flood", "7803");
             for (int i = 0; i < 6; ++i)
             {
                 std::vector<std::string> channels;
                 for (int j = 0; j < 16; ++j)
                     channels.push_back("c" + std::to_string(i) + "-" + std::to_string(j));
                 flood.Call("/pubsub/global/send",
                            {{"channels", channels},
                             {"messageData", {{"payload", "x"}}},
                             {"expiresIn", 0},
                             {"type", 1},
                             {"isPublic", true}},
                            session);
             }
         },
         [](CSignedCalls& player)
         {
             const auto [id, session] = player.MakePlayer("Late", "7804");
             auto [status, sent] = player.Call("/pubsub/global/send",
                                               {{"channels", {"lobby"}},
                                                {"messageData", {{"payload", "mine"}}},
                                                {"expiresIn", 0},
                                                {"type", 1},
                                                {"isPublic", true}},
                                               session);
             return status == 200 ? std::string() : "the send was refused: " + sent.dump();
         }},
        {"tournaments, by one creator",
         {"--max-tournaments", "16"},
         [](CSignedCalls& flood)
         {
             const auto [id, session] = flood.MakePlayer("Flood", "7805");
             for (int i = 0; i < 20; ++i)
                 flood.Call("/utility/es/create", {{"index", "tournaments"}, {"payload", {{"creator", id}}}}, session);
         },
         [](CSignedCalls& player)
         {
             const auto [id, session] = player.MakePlayer("Late", "7806");
             auto [status, made] =
                 player.Call("/utility/es/create", {{"index", "tournaments"}, {"payload", {{"creator", id}}}}, session);
             return status == 200 ? std::string() : "the listing was refused: " + made.dump();
         }},
        {"payment orders, by one player's starts and ends",
         {"--max-payment-orders", "24", "--store-catalogue", catalogue.string()},
         [](CSignedCalls& flood)
         {
             const auto [id, session] = flood.MakePlayer("Flood", "7807");
             for (int i = 0; i < 40; ++i)
             {
                 auto [status, started] = flood.Call("/payment/steam/start",
                                                     {{"steamid", SteamID("7807")},
                                                      {"language", "en"},
                                                      {"itemid", "keshvornix_clubroom"},
                                                      {"description", "club"}},
                                                     session);
                 if (status == 200)
                     flood.Call("/payment/steam/end",
                                {{"orderid", started["orderid"]}, {"itemid", "keshvornix_clubroom"}}, session);
             }
         },
         [](CSignedCalls& player)
         {
             const auto [id, session] = player.MakePlayer("Late", "7808");
             auto [status, started] = player.Call("/payment/steam/start",
                                                  {{"steamid", SteamID("7808")},
                                                   {"language", "en"},
                                                   {"itemid", "keshvornix_clubroom"},
                                                   {"description", "club"}},
                                                  session);
             return status == 200 ? std::string() : "the order was refused: " + started.dump();
         }},
        {"cloud files, by one account's saves",
         {"--max-cloud-files", "32"},
         [](CSignedCalls& flood)
         {
             const auto [id, session] = flood.MakePlayer("Flood", "7860");
             for (int i = 0; i < 40; ++i)
                 flood.Call(
                     "/storage/save",
                     {{"filename", "f" + std::to_string(i)}, {"data", "x"}, {"options", nlohmann::json::object()}},
                     session);
         },
         [](CSignedCalls& player)
         {
             // Its profile and statistics, and as many files again as its share of the total.
             const auto [id, session] = player.MakePlayer("Late", "7861");
             for (const char* name : {"profile", "stats", "one", "two"})
             {
                 auto [status, saved] =
                     player.Call("/storage/save",
                                 {{"filename", name}, {"data", "x"}, {"options", nlohmann::json::object()}}, session);
                 if (status != 200)
                     return std::string("the save of ") + name + " was refused: " + saved.dump();
             }
             return std::string();
         }},
        {"cloud files, by many accounts' saves",
         {"--max-cloud-files", "32", "--max-cloud-total-bytes", "65536"},
         [](CSignedCalls& flood)
         {
             // Each account holds its reserve and its share past it, in bytes and in files, until
             // the totals are full.
             for (int account = 0; account < 20; ++account)
             {
                 const auto [id, session] = flood.MakePlayer("Flood", "787" + std::to_string(account));
                 flood.Call("/storage/save",
                            {{"filename", "big"},
                             {"data", std::string(CFileStore::kReservedBytesPerOwner + 4096, 'x')},
                             {"options", nlohmann::json::object()}},
                            session);
                 for (int i = 0; i < 4; ++i)
                     flood.Call(
                         "/storage/save",
                         {{"filename", "f" + std::to_string(i)}, {"data", "x"}, {"options", nlohmann::json::object()}},
                         session);
             }
         },
         [](CSignedCalls& player)
         {
             const auto [id, session] = player.MakePlayer("Late", "7862");
             auto [status, saved] = player.Call("/storage/save",
                                                {{"filename", "profile"},
                                                 {"data", std::string(100 * 1024, 'p')},
                                                 {"options", nlohmann::json::object()}},
                                                session);
             return status == 200 ? std::string() : "the profile's save was refused: " + saved.dump();
         }},
        {"boards, by many players' new boards",
         {"--max-boards", "64"},
         [](CSignedCalls& flood)
         {
             // Each player opens as many boards of its own names as it may, 32 a request.
             for (int account = 0; account < 3; ++account)
             {
                 const auto [id, session] = flood.MakePlayer("Flood", "781" + std::to_string(account));
                 for (int request = 0; request < 2; ++request)
                 {
                     nlohmann::json scores = nlohmann::json::array();
                     for (int i = 0; i < 32; ++i)
                         scores.push_back({{"leaderboardID", "flood:" + std::to_string(account) + "-" +
                                                                 std::to_string(request) + "-" + std::to_string(i)},
                                           {"setModifier", "NONE"},
                                           {"score", 1}});
                     flood.Call("/leaderboard/set/multi", {{"scores", scores}}, session);
                 }
             }
         },
         [](CSignedCalls& player)
         {
             const auto [id, session] = player.MakePlayer("Late", "7820");
             auto [status, set] = player.Call(
                 "/leaderboard/set/multi",
                 {{"scores",
                   {{{"leaderboardID", "WeeklyMedallions:{{EPOCH_WEEK}}"}, {"setModifier", "NONE"}, {"score", 5}}}}},
                 session);
             return status == 200 ? std::string() : "the score was refused: " + set.dump();
         }},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.store);
        services.Stop();
        Start(std::string(), row.arguments);
        // One client for both: its nonces never repeat (the flood is unsigned where the route is).
        row.fill(calls);
        EXPECT_EQ(row.enter(calls), std::string());
    }
}
