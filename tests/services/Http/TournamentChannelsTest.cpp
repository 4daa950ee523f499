// test-labels: threads
// The double's side of a player-made tournament: its channel takes messages only from those who
// may post them, the index follows its players, the players' inboxes hear where they are, the
// create message outlives the channel's cap, and the relay's verdict settles a map on it.
#include <gtest/gtest.h>

#include <chrono>
#include <array>
#include <cstdint>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Http/PubSubService.h"
#include "Http/TournamentBracketOutcome.h"
#include "services/Relay/RelayCodec.h"
#include "tests/services/Relay/RelayRawClients.h"
#include "tests/services/ServicesDouble.h"
#include "tests/Support/TempDir.h"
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
    std::string Create(const STournamentChannelPlayer& creator, int32_t maxPlayers, bool creatorIsPlayer = true,
                       int32_t mapsPerGame = 1)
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
            {"rules", {{"creatorIsPlayer", creatorIsPlayer}, {"maxPlayers", maxPlayers}, {"mapsPerGame", mapsPerGame}}},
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

    static std::string Leave(const std::string& player, int32_t round = -1, int32_t matchup = -1, int32_t side = -1)
    {
        const nlohmann::json position = {
            {"round", round}, {"match", matchup}, {"map", round < 0 ? -1 : 0}, {"side", side}};
        return nlohmann::json{{"id", player}, {"position", position.dump()}}.dump();
    }

    // Ann's tournament of the seats with Bob in it, started at a past time of the remainder (see
    // PastStartWithRemainder); the id is empty when a step was refused.
    struct STwoSeated
    {
        STournamentChannelPlayer ann;
        STournamentChannelPlayer bob;
        std::string id;
        // The players as seated: the first by id, and the other.
        const STournamentChannelPlayer& Left() const { return ann.id < bob.id ? ann : bob; }
        const STournamentChannelPlayer& Right() const { return ann.id < bob.id ? bob : ann; }
    };
    STwoSeated SeatTwo(int32_t maxPlayers, uint64_t remainder)
    {
        STwoSeated two{Player("Ann"), Player("Bob"), std::string()};
        const std::string id = Create(two.ann, maxPlayers);
        if (Post(two.bob, id, 1002, two.bob.id).empty() &&
            Post(two.ann, id, 1007, std::to_string(PastStartWithRemainder(remainder))).empty())
            two.id = id;
        return two;
    }

    // A start time already past whose remainder by twelve is the one given: it seeds the seating,
    // and twelve covers every draw of a shuffle of up to four.
    static uint64_t PastStartWithRemainder(uint64_t remainder)
    {
        const auto now =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        const uint64_t past = static_cast<uint64_t>(now) - 60000;
        return past - past % 12 + remainder;
    }

    // The host opens a match, both post it as the map at the matchup's round and map (the host on
    // side 0), both take their relay seats and the host concedes; the match's id, empty when a
    // step failed.
    std::string PlayOnTheRelay(const STournamentChannelPlayer& host, const STournamentChannelPlayer& guest,
                               const std::string& id, int32_t round, int32_t map, int32_t matchup = 0)
    {
        auto [createStatus, created] = calls.Call(
            "/matchmaking/anon/create",
            {{"bucket", "relay"}, {"maxPlayers", 2}, {"metadata", {{"match_is_private", true}}}}, host.session);
        EXPECT_EQ(createStatus, 200);
        auto [joinStatus, joined] =
            calls.Call("/matchmaking/anon/join", {{"matchID", created.value("matchID", "")}}, guest.session);
        EXPECT_EQ(joinStatus, 200);
        if (createStatus != 200 || joinStatus != 200)
            return std::string();
        const std::string matchId = created["matchID"].get<std::string>();
        const auto change = [&](int side)
        {
            return nlohmann::json{{"position", {{"round", round}, {"match", matchup}, {"map", map}, {"side", side}}},
                                  {"matchId", matchId},
                                  {"state", "TMS_InGame"}}
                .dump();
        };
        EXPECT_EQ(Post(host, id, 1103, change(0)), "");
        EXPECT_EQ(Post(guest, id, 1103, change(1)), "");
        EXPECT_TRUE(ConcedeOnTheRelay(static_cast<uint16_t>(services.RelayTcpPort()), matchId,
                                      created["ticketChecksum"].get<uint32_t>(),
                                      joined["ticketChecksum"].get<uint32_t>(), true))
            << "the match was not decided on the relay";
        return matchId;
    }

    // The payloads the services posted on the channel, of one type, in channel order.
    std::vector<nlohmann::json> ServicePosts(const STournamentChannelPlayer& reader, const std::string& id,
                                             uint64_t type)
    {
        std::vector<nlohmann::json> posts;
        for (const nlohmann::json& message : Channel(reader, id))
            if (message["sender"] == CPubSubService::kServiceSender && message["type"] == type)
                posts.push_back(
                    nlohmann::json::parse(message["messageData"]["payload"].get<std::string>(), nullptr, false));
        return posts;
    }

    // Reads the channel until the services have posted `count` messages of the type, for at most
    // ten seconds; whether they did.
    bool WaitForServicePosts(const STournamentChannelPlayer& reader, const std::string& id, uint64_t type, size_t count)
    {
        const auto limit = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < limit)
        {
            if (ServicePosts(reader, id, type).size() >= count)
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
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
    EXPECT_TRUE(std::regex_match(id, std::regex("T[0-9A-F]{12}"))) << id << " is drawn, not counted";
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

TEST_F(TournamentChannelsTest, TournamentIdsAreDrawnSoNoOneJoinsOneByGuessingItsId)
{
    const STournamentChannelPlayer ann = Player("Ann");
    const STournamentChannelPlayer eve = Player("Eve");
    std::vector<std::string> ids;
    std::set<char> digits;
    for (int i = 0; i < 40; ++i)
    {
        const std::string id = Create(ann, 4);
        ASSERT_TRUE(std::regex_match(id, std::regex("T[0-9A-F]{12}"))) << id;
        ids.push_back(id);
        digits.insert(id.begin() + 1, id.end());
    }
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "no id is handed out twice";
    EXPECT_EQ(digits.size(), 16u) << "every digit of the alphabet is drawn";
    // Ids one after another share no long common start and are not one apart: the next is no
    // step from the last.
    for (size_t k = 1; k < ids.size(); ++k)
    {
        SCOPED_TRACE(ids[k - 1] + " then " + ids[k]);
        EXPECT_NE(ids[k - 1].substr(0, 7), ids[k].substr(0, 7));
        const uint64_t before = std::stoull(ids[k - 1].substr(7), nullptr, 16);
        const uint64_t after = std::stoull(ids[k].substr(7), nullptr, 16);
        EXPECT_NE(after, before + 1);
    }

    // A join, or a create, on an id no one listed is refused, even one a digit off a real one.
    std::string guessed = ids.back();
    guessed.back() = guessed.back() == '0' ? '1' : '0';
    for (const std::string& made : {guessed, std::string("T") + std::string(12, '0'), std::string("T1")})
    {
        SCOPED_TRACE(made);
        EXPECT_EQ(Post(eve, made, 1002, eve.id), "ERR_PUBSUB_PERMISSION_DENIED");
        EXPECT_EQ(Post(eve, made, 1001, "{}"), "ERR_PUBSUB_PERMISSION_DENIED");
        EXPECT_TRUE(Channel(eve, made).empty());
    }
    // The real one takes her.
    EXPECT_EQ(Post(eve, ids.back(), 1002, eve.id), "");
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

    // Ann hosts the final's match; both post it as their map, and she loses on the relay.
    const std::string matchId = PlayOnTheRelay(ann, bob, id, 0, 0);
    ASSERT_FALSE(matchId.empty());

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

TEST_F(TournamentChannelsTest, AFinalsVerdictsCountAcrossARestartOfTheServices)
{
    CTempDir folder;
    services.Stop();
    ASSERT_TRUE(services.Start(folder.Path(), {"--test-controls"}));
    calls.SetPort(services.HttpPort());
    const STournamentChannelPlayer ann = Player("Ann");
    const STournamentChannelPlayer bob = Player("Bob");
    // A final of best of three.
    const std::string id = Create(ann, 2, true, 3);
    ASSERT_EQ(Post(bob, id, 1002, bob.id), "");
    ASSERT_EQ(Post(ann, id, 1004, "0"), "");

    // 1. Bob takes the first map.
    ASSERT_FALSE(PlayOnTheRelay(ann, bob, id, 0, 0).empty());
    ASSERT_TRUE(WaitForServicePosts(bob, id, 1107, 1));

    // 2. The services restart.
    services.Stop();
    ASSERT_TRUE(services.Start(folder.Path(), {"--test-controls"}));
    calls.SetPort(services.HttpPort());

    // 3. Bob takes the second map too: that is two of three, and the tournament is over.
    ASSERT_FALSE(PlayOnTheRelay(ann, bob, id, 0, 1).empty());
    ASSERT_TRUE(WaitForServicePosts(bob, id, 1107, 2));
    ASSERT_TRUE(WaitForServicePosts(bob, id, 1099, 1)) << "the first map's verdict was forgotten";
    EXPECT_EQ(ServicePosts(bob, id, 1099).size(), 1u);
    EXPECT_EQ(Document(id)["completed"], true);
    for (const nlohmann::json& verdict : ServicePosts(bob, id, 1107))
        EXPECT_EQ(verdict["results"], nlohmann::json::array({0, 1}));
}

TEST_F(TournamentChannelsTest, AFinalWonByAByeCompletesTheTournament)
{
    // Two players in eight seats; a start seeded so that both meet in the second semi-final, the
    // first one being two empty seats, so that its winner has a bye in the final.
    const STwoSeated two = SeatTwo(8, 9);
    ASSERT_FALSE(two.id.empty());
    const std::string& id = two.id;
    const STournamentChannelPlayer& ann = two.ann;
    const STournamentChannelPlayer& left = two.Left();
    const STournamentChannelPlayer& right = two.Right();

    ASSERT_FALSE(PlayOnTheRelay(left, right, id, 1, 0, 1).empty());
    ASSERT_TRUE(WaitForServicePosts(ann, id, 1107, 1));
    ASSERT_TRUE(WaitForServicePosts(ann, id, 1099, 1)) << "the final's bye was not seen";
    EXPECT_EQ(ServicePosts(ann, id, 1099).size(), 1u);
    EXPECT_EQ(Document(id)["completed"], true);
}

TEST_F(TournamentChannelsTest, AFinalistsLeaveCompletesTheTournamentButNoOneLeavesForAnother)
{
    // Two players in four seats: each has a bye in the first round, and the first by id sits on the
    // final's left.
    const STwoSeated two = SeatTwo(4, 5);
    ASSERT_FALSE(two.id.empty());
    const std::string& id = two.id;
    const STournamentChannelPlayer& ann = two.ann; // the creator, who may kick
    const STournamentChannelPlayer& bob = two.bob;
    const int32_t bobSide = &two.Left() == &bob ? 0 : 1;

    // Bob may not leave for Ann, nor forfeit her seat under his own name.
    EXPECT_EQ(Post(bob, id, 1008, Leave(ann.id, 1, 0, 1 - bobSide)), "ERR_PUBSUB_PERMISSION_DENIED");
    ASSERT_EQ(Post(bob, id, 1008, Leave(bob.id, 1, 0, 1 - bobSide)), "");
    EXPECT_TRUE(ServicePosts(ann, id, 1099).empty()) << "a forfeit of the other's seat was counted";
    // The leave taken from his own seat ends the final.
    ASSERT_EQ(Post(bob, id, 1003, Leave(bob.id, 1, 0, bobSide)), "");
    ASSERT_TRUE(WaitForServicePosts(ann, id, 1099, 1)) << "the final's forfeit was not seen";
    EXPECT_EQ(ServicePosts(ann, id, 1099).size(), 1u);
    EXPECT_EQ(Document(id)["completed"], true);
}

TEST_F(TournamentChannelsTest, AStartAfterATestsWishSeatsTheWishedPairInOneFirstRoundMatchup)
{
    const STournamentChannelPlayer ann = Player("Ann");
    const STournamentChannelPlayer bob = Player("Bob");
    const STournamentChannelPlayer carl = Player("Carl");
    const STournamentChannelPlayer dan = Player("Dan");
    const std::vector<std::pair<const STournamentChannelPlayer*, const STournamentChannelPlayer*>> pairs = {
        {&ann, &bob}, {&ann, &carl}, {&bob, &dan}, {&carl, &dan}, {&dan, &ann}};
    for (const auto& [first, second] : pairs)
    {
        SCOPED_TRACE(first->id + " and " + second->id);
        httplib::Client control("127.0.0.1", services.HttpPort());
        const auto wished =
            control.Post("/_double/tournaments/seat-together",
                         nlohmann::json{{"players", {first->id, second->id}}}.dump(), "application/json");
        ASSERT_TRUE(wished && wished->status == 200);
        const std::string id = Create(ann, 4);
        for (const STournamentChannelPlayer* joiner : {&bob, &carl, &dan})
            ASSERT_EQ(Post(*joiner, id, 1002, joiner->id), "");
        // The double moves a start back only past the channel's last message, and any twelve
        // milliseconds hold every seating of four.
        std::this_thread::sleep_for(15ms);
        const uint64_t delay = 20000;
        ASSERT_EQ(Post(ann, id, 1004, std::to_string(delay)), "");

        // Every client seats the players from the start message's time stamp and delay.
        uint64_t stamp = 0;
        for (const nlohmann::json& message : Channel(ann, id))
            if (message["type"] == 1004)
                stamp = message["createdAt"].get<uint64_t>();
        ASSERT_NE(stamp, 0u);
        EXPECT_EQ(Document(id)["startAt"], stamp + delay);
        CTournamentBracketOutcome::SInput input;
        input.players = {ann.id, bob.id, carl.id, dan.id};
        input.seed = stamp + delay;
        input.maxPlayers = 4;
        bool together = false;
        for (const std::array<std::string, 2>& seats : CTournamentBracketOutcome::SeatFirstRound(input))
            together = together || (seats[0] == first->id && seats[1] == second->id) ||
                       (seats[0] == second->id && seats[1] == first->id);
        EXPECT_TRUE(together);
    }
    // A wish names two different players.
    httplib::Client control("127.0.0.1", services.HttpPort());
    const auto refused = control.Post("/_double/tournaments/seat-together",
                                      nlohmann::json{{"players", {ann.id, ann.id}}}.dump(), "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
}

TEST_F(TournamentChannelsTest, AMapInGameIsNotMatchedAgainUntilADecisionResetsItAndThatHoldsAcrossARestart)
{
    CTempDir folder;
    services.Stop();
    ASSERT_TRUE(services.Start(folder.Path(), {"--test-controls"}));
    calls.SetPort(services.HttpPort());
    const STournamentChannelPlayer ann = Player("Ann");
    const STournamentChannelPlayer bob = Player("Bob");
    const std::string id = Create(ann, 2, true, 3);
    ASSERT_EQ(Post(bob, id, 1002, bob.id), "");
    ASSERT_EQ(Post(ann, id, 1004, "0"), "");
    const auto change = [](int32_t map, const std::string& matchId, const char* state)
    {
        return nlohmann::json{{"position", {{"round", 0}, {"match", 0}, {"map", map}, {"side", 0}}},
                              {"matchId", matchId},
                              {"state", state}}
            .dump();
    };

    // 1. The host's match for the first map, matched and then in game for both.
    ASSERT_EQ(Post(ann, id, 1102, change(0, "first", "TMS_Matching")), "");
    ASSERT_EQ(Post(ann, id, 1103, change(0, "first", "TMS_InGame")), "");
    ASSERT_EQ(Post(bob, id, 1103, change(0, "first", "TMS_InGame")), "");

    // 2. A second match for that map is refused; the next map is matched as before.
    EXPECT_EQ(Post(ann, id, 1102, change(0, "second", "TMS_Matching")), "ERR_PUBSUB_PERMISSION_DENIED");
    EXPECT_EQ(Post(ann, id, 1102, change(1, "other", "TMS_Matching")), "");

    // 3. The services, restarted, read the map's state back from the channel.
    services.Stop();
    ASSERT_TRUE(services.Start(folder.Path(), {"--test-controls"}));
    calls.SetPort(services.HttpPort());
    EXPECT_EQ(Post(ann, id, 1102, change(0, "second", "TMS_Matching")), "ERR_PUBSUB_PERMISSION_DENIED");

    // 4. The creator's decision sends the map back to be played; then it is matched again.
    const nlohmann::json reset = {
        {"position", {{"round", 0}, {"match", 0}, {"map", 0}, {"side", 0}}}, {"matchId", "first"}, {"results", {4, 4}}};
    ASSERT_EQ(Post(ann, id, 1301, reset.dump()), "");
    EXPECT_EQ(Post(ann, id, 1102, change(0, "second", "TMS_Matching")), "");
    int32_t refused = 0;
    for (const nlohmann::json& message : Channel(bob, id))
        refused += message["type"] == 1102 &&
                           message["messageData"]["payload"].get<std::string>().find("second") != std::string::npos
                       ? 1
                       : 0;
    EXPECT_EQ(refused, 1) << "only the match after the reset is on the channel";
}
