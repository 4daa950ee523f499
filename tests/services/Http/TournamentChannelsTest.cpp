// test-labels: threads
// The double's side of a player-made tournament: its channel takes messages only from those who
// may post them, the index follows its players, the players' inboxes hear where they are, the
// create message outlives the channel's cap, and the relay's verdict settles a map on it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Http/PubSubService.h"
#include "services/Relay/RelayCodec.h"
#include "tests/services/Relay/RelayRawClients.h"
#include "tests/services/ServicesDouble.h"
#include "tests/services/SignedCalls.h"

namespace
{
using namespace std::chrono_literals;
using namespace RelayRawClients;

struct STournamentChannelPlayer
{
    std::string id;
    std::string session;
};

class TournamentChannelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(services.Start(std::string(), {"--test-controls"}));
        calls.SetPort(services.HttpPort());
    }

    STournamentChannelPlayer Player(const std::string& name)
    {
        const auto [id, session] = calls.MakePlayer(name, std::to_string(76561190000100000ll + ++m_players));
        EXPECT_FALSE(session.empty());
        return {id, session};
    }

    // Lists a tournament of the creator's and opens its channel; its id.
    std::string Create(const STournamentChannelPlayer& creator, int32_t maxPlayers, bool creatorIsPlayer = true)
    {
        auto [status, listed] = calls.Call(
            "/utility/es/create",
            {{"index", "tournaments"},
             {"payload", {{"creator", creator.id}, {"maxPlayerCount", maxPlayers}, {"playerIds", {"someone"}}}}},
            creator.session);
        EXPECT_EQ(status, 200);
        const std::string id = listed["document"].value("id", std::string());
        const nlohmann::json record = {
            {"version", 1},
            {"id", id},
            {"creator", creator.id},
            {"rules", {{"creatorIsPlayer", creatorIsPlayer}, {"maxPlayers", maxPlayers}, {"mapsPerGame", 1}}},
            {"state", {{"startAt", 0}}}};
        EXPECT_EQ(Post(creator, id, 1001, record.dump()), "");
        return id;
    }

    // Posts on the tournament's channel; the refusal's type, or "" when it was taken.
    std::string Post(const STournamentChannelPlayer& sender, const std::string& id, uint64_t type,
                     const std::string& payload)
    {
        auto [status, reply] = calls.Call("/pubsub/global/send",
                                          {{"channels", {"tournament_" + id}},
                                           {"messageData", {{"payload", payload}}},
                                           {"expiresIn", 604800000},
                                           {"type", type},
                                           {"isPublic", true}},
                                          sender.session);
        return status == 200 ? std::string() : reply.value("type", std::string("?"));
    }

    nlohmann::json Channel(const STournamentChannelPlayer& reader, const std::string& id)
    {
        auto [status, reply] =
            calls.Call("/pubsub/global/read", {{"channel", "tournament_" + id}, {"lastUpdated", 0}}, reader.session);
        EXPECT_EQ(status, 200);
        return reply.is_object() ? reply["channel"]["messages"] : nlohmann::json::array();
    }

    nlohmann::json Inbox(const STournamentChannelPlayer& player)
    {
        auto [status, reply] =
            calls.Call("/pubsub/user/read", {{"channel", "tournament_inbox"}, {"lastUpdated", 0}}, player.session);
        EXPECT_EQ(status, 200);
        return reply.is_object() ? reply["channel"]["messages"] : nlohmann::json::array();
    }

    nlohmann::json Document(const std::string& id)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Get("/_double/es/tournaments/" + id);
        if (!result || result->status != 200)
            return nullptr;
        return nlohmann::json::parse(result->body, nullptr, false);
    }

    static std::string Leave(const std::string& player)
    {
        return nlohmann::json{{"id", player}, {"position", R"({"map":-1,"match":-1,"round":-1,"side":-1})"}}.dump();
    }

    CServicesDouble services;
    CSignedCalls calls;

private:
    int m_players = 0;
};
} // namespace

TEST_F(TournamentChannelsTest, AChannelTakesEachMessageOnlyFromThoseWhoMayPostIt)
{
    const STournamentChannelPlayer ann = Player("Ann");
    const STournamentChannelPlayer bob = Player("Bob");
    const STournamentChannelPlayer eve = Player("Eve");
    // No one claims the channel of a tournament that is not listed, nor another's.
    EXPECT_EQ(Post(eve, "T000000001", 1001, "{}"), "ERR_PUBSUB_PERMISSION_DENIED");
    const std::string id = Create(ann, 4);
    ASSERT_FALSE(id.empty());
    EXPECT_TRUE(std::regex_match(id, std::regex("T[0-9a-f]{24}"))) << id << " is drawn, not counted";
    EXPECT_NE(Create(ann, 4), id);
    EXPECT_EQ(Post(eve, id, 1001, "{}"), "ERR_PUBSUB_PERMISSION_DENIED") << "the create is the creator's";
    EXPECT_EQ(Post(ann, id, 1001, "{}"), "ERR_PUBSUB_PERMISSION_DENIED") << "and made once";

    struct SCase
    {
        const char* name;
        const STournamentChannelPlayer& sender;
        uint64_t type;
        std::string payload;
        bool taken;
    };
    const std::vector<SCase> cases = {
        {"a join for someone else", eve, 1002, bob.id, false},
        {"a stranger's start", eve, 1004, "0", false},
        {"a stranger's map state", eve, 1103, "{}", false},
        {"a stranger's verdict", eve, 1107, "{}", false},
        {"a player's own completion", ann, 1099, "", false},
        {"a stranger's kick", eve, 1003, Leave(ann.id), false},
        {"a join as oneself", bob, 1002, bob.id, true},
        {"a player's ready flag", bob, 1006, R"({"id":")" + bob.id + R"(","ready":true})", true},
        {"the creator's state", ann, 1005, R"({"isPublic":true,"startAt":0})", true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Post(c.sender, id, c.type, c.payload), c.taken ? "" : "ERR_PUBSUB_PERMISSION_DENIED");
    }
    // Only the taken messages are on the channel.
    const nlohmann::json messages = Channel(eve, id);
    ASSERT_EQ(messages.size(), 4u);
    for (const nlohmann::json& message : messages)
        EXPECT_NE(message["sender"], eve.id);
}

TEST_F(TournamentChannelsTest, TheIndexFollowsThePlayersAndAFullTournamentTakesNoMore)
{
    const STournamentChannelPlayer ann = Player("Ann");
    const STournamentChannelPlayer bob = Player("Bob");
    const STournamentChannelPlayer cat = Player("Cat");
    const std::string id = Create(ann, 2);
    nlohmann::json document = Document(id);
    EXPECT_EQ(document["playerIds"], nlohmann::json::array({ann.id})) << "the creator's claims are not the index's";
    EXPECT_EQ(document["playerCount"], 1);
    EXPECT_EQ(document["isFull"], false);

    ASSERT_EQ(Post(bob, id, 1002, bob.id), "");
    document = Document(id);
    EXPECT_EQ(document["playerIds"], nlohmann::json::array({ann.id, bob.id}));
    EXPECT_EQ(document["playerNames"], nlohmann::json::array({"Ann", "Bob"}));
    EXPECT_EQ(document["playerCount"], 2);
    EXPECT_EQ(document["isFull"], true);
    EXPECT_EQ(Post(cat, id, 1002, cat.id), "ERR_PUBSUB_PERMISSION_DENIED") << "no seat is left";

    // The open listing leaves it out; each player's own search finds it.
    const auto search = [&](const std::string& query)
    {
        auto [status, reply] =
            calls.Call("/utility/es/search", {{"index", "tournaments"}, {"query", query}, {"limit", 10}, {"offset", 0}},
                       cat.session);
        EXPECT_EQ(status, 200);
        std::vector<std::string> ids;
        for (const nlohmann::json& result : reply["results"])
            ids.push_back(result.value("id", std::string()));
        return ids;
    };
    EXPECT_TRUE(search("id:" + id + " AND (isFull:false OR (NOT _exists_:isFull))").empty());
    for (const STournamentChannelPlayer* player : {&ann, &bob})
        EXPECT_EQ(search("(playerIds: (" + player->id + ") OR creator: (" + player->id + "))"),
                  std::vector<std::string>{id});

    // A leave before the start gives the seat back.
    ASSERT_EQ(Post(bob, id, 1003, Leave(bob.id)), "");
    document = Document(id);
    EXPECT_EQ(document["playerCount"], 1);
    EXPECT_EQ(document["isFull"], false);
    EXPECT_EQ(Post(cat, id, 1002, cat.id), "");
}

TEST_F(TournamentChannelsTest, APlayersInboxSaysWhichTournamentItIsInFromTheServices)
{
    const STournamentChannelPlayer ann = Player("Ann");
    const STournamentChannelPlayer bob = Player("Bob");
    const std::string id = Create(ann, 4);
    ASSERT_EQ(Post(bob, id, 1002, bob.id), "");
    const auto note = [&](const STournamentChannelPlayer& player)
    {
        const nlohmann::json inbox = Inbox(player);
        EXPECT_EQ(inbox.size(), 1u) << "only the latest note is kept";
        if (inbox.empty())
            return std::string();
        EXPECT_EQ(inbox[0]["sender"], CPubSubService::kServiceSender);
        EXPECT_EQ(inbox[0]["type"], 1999);
        const nlohmann::json body = nlohmann::json::parse(inbox[0]["messageData"]["payload"].get<std::string>());
        EXPECT_EQ(body["openID"], "");
        return body.value("tournamentID", std::string());
    };
    EXPECT_EQ(note(ann), id);
    EXPECT_EQ(note(bob), id);
    // Read on from the note's time, the inbox has no news.
    auto [status, reply] =
        calls.Call("/pubsub/user/read", {{"channel", "tournament_inbox"}, {"lastUpdated", Inbox(bob)[0]["createdAt"]}},
                   bob.session);
    ASSERT_EQ(status, 200);
    EXPECT_TRUE(reply["channel"]["messages"].empty());
    ASSERT_EQ(Post(bob, id, 1003, Leave(bob.id)), "");
    EXPECT_EQ(note(bob), "LEAVE");
}

TEST_F(TournamentChannelsTest, TheCreateMessageOutlivesTheChannelsCap)
{
    const STournamentChannelPlayer ann = Player("Ann");
    const std::string id = Create(ann, 4);
    for (size_t i = 0; i < CPubSubService::kMaxChannelMessages + 5; ++i)
        ASSERT_EQ(Post(ann, id, 1006, R"({"id":")" + ann.id + R"(","ready":true})"), "") << i;
    const nlohmann::json messages = Channel(ann, id);
    ASSERT_EQ(messages.size(), CPubSubService::kMaxChannelMessages);
    EXPECT_EQ(messages[0]["type"], 1001) << "a new reader still finds the record";
    EXPECT_EQ(messages[1]["type"], 1006);
}

TEST_F(TournamentChannelsTest, TheRelaysVerdictSettlesTheMapAndTheFinalCompletesTheTournament)
{
    const STournamentChannelPlayer ann = Player("Ann");
    const STournamentChannelPlayer bob = Player("Bob");
    const std::string id = Create(ann, 2);
    ASSERT_EQ(Post(bob, id, 1002, bob.id), "");
    ASSERT_EQ(Post(ann, id, 1004, "0"), "");

    // Ann hosts the final's match; both post it as their map.
    auto [createStatus, created] =
        calls.Call("/matchmaking/anon/create",
                   {{"bucket", "relay"}, {"maxPlayers", 2}, {"metadata", {{"match_is_private", true}}}}, ann.session);
    ASSERT_EQ(createStatus, 200);
    const std::string matchId = created["matchID"].get<std::string>();
    const uint32_t hostChecksum = created["ticketChecksum"].get<uint32_t>();
    auto [joinStatus, joined] = calls.Call("/matchmaking/anon/join", {{"matchID", matchId}}, bob.session);
    ASSERT_EQ(joinStatus, 200);
    const uint32_t guestChecksum = joined["ticketChecksum"].get<uint32_t>();
    const auto change = [&](int side)
    {
        return nlohmann::json{{"position", {{"round", 0}, {"match", 0}, {"map", 0}, {"side", side}}},
                              {"matchId", matchId},
                              {"state", "TMS_InGame"}}
            .dump();
    };
    ASSERT_EQ(Post(ann, id, 1103, change(0)), "");
    ASSERT_EQ(Post(bob, id, 1103, change(1)), "");

    // Ann loses on the relay.
    const auto ticket = [&](uint32_t slot, uint32_t checksum)
    {
        std::string body;
        PutText(body, "TKT");
        PutU32(body, checksum);
        PutU32(body, slot);
        PutF64(body, 30.0);
        PutF64(body, 6.0);
        PutU32(body, 0);
        PutText(body, matchId);
        return body;
    };
    CTarnClient host(static_cast<uint16_t>(services.RelayTcpPort()));
    CTarnClient guest(static_cast<uint16_t>(services.RelayTcpPort()));
    ASSERT_TRUE(host.Send(ticket(0, hostChecksum)));
    ASSERT_TRUE(guest.Send(ticket(1, guestChecksum)));
    ASSERT_TRUE(host.ReceiveTagged("TKR", 5s));
    ASSERT_TRUE(guest.ReceiveTagged("TKR", 5s));
    std::string defeat;
    PutText(defeat, "PD");
    defeat.push_back(0);
    defeat.push_back(1);
    ASSERT_TRUE(host.Send(defeat));

    // Within seconds the services post the verdict and the end, from their own account.
    nlohmann::json verdict;
    bool completed = false;
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while ((verdict.is_null() || !completed) && std::chrono::steady_clock::now() < limit)
    {
        for (const nlohmann::json& message : Channel(bob, id))
        {
            if (message["sender"] != CPubSubService::kServiceSender)
                continue;
            if (message["type"] == 1107)
                verdict = nlohmann::json::parse(message["messageData"]["payload"].get<std::string>());
            completed = completed || message["type"] == 1099;
        }
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(verdict.is_object()) << "no verdict was posted";
    EXPECT_EQ(verdict["matchId"], matchId);
    EXPECT_EQ(verdict["results"], nlohmann::json::array({0, 1}));
    EXPECT_EQ(verdict["position"]["round"], 0);
    EXPECT_EQ(verdict["position"]["map"], 0);
    EXPECT_TRUE(completed) << "the final decided ends the tournament";
    EXPECT_EQ(Document(id)["completed"], true);
}
