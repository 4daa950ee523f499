// test-labels: threads
#include "Framework/NewFramework/Networking/BRAPI/ChatClient.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Http/ChatService.h"
#include "Http/Signing.h"
#include "PublishedGameSettings.h"
#include "ServicesDouble.h"
#include "SignedCalls.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/TempDir.h"

using BRChat::CChatClient;
using BRChat::CChatMessage;

// Chat rooms through the chat client, against the double's chat server on 127.0.0.1.
namespace
{
const char kChatKey[] = "chat-placeholder-key"; // the double's default

// Polls the client until its collected messages hold the body.
bool AwaitChatBody(CChatClient& client, std::vector<std::string>& seen, const std::string& body)
{
    return StepUntil(
        [&]
        {
            std::list<CChatMessage> out;
            client.Poll(out);
            for (const CChatMessage& message : out)
                seen.push_back(message.GetBody());
        },
        [&] { return std::find(seen.begin(), seen.end(), body) != seen.end(); });
}

class ChatServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        ASSERT_TRUE(services.Start());
    }
    void TearDown() override
    {
        CLogging::DestroySingleton();
        CCore::ResetForTests();
    }

    nlohmann::json Settings(const std::string& key = kChatKey) const
    {
        return {{"chat",
                 {{"enabled", true},
                  {"polling_interval", 0.2},
                  {"base_url", services.BaseUrl() + "/chat"},
                  {"namespace", "kesh5"},
                  {"secret_key", key},
                  {"connection_timeout", 5},
                  {"low_speed_limit", 0},
                  {"low_speed_time", 0},
                  {"retry_request_backoff", 0},
                  {"use_send_endpoint", true},
                  {"max_retries", 2}}}};
    }

    // A clan of the double whose members are signed in: its id, and each member's account and
    // session in the order named.
    struct SClan
    {
        std::string id;
        std::vector<std::pair<std::string, std::string>> members;
    };
    SClan MakeClan(const std::string& name, const std::vector<std::string>& members)
    {
        calls.SetPort(services.HttpPort());
        SClan clan;
        for (const std::string& member : members)
            clan.members.push_back(calls.MakePlayer(member, std::to_string(5500 + ++m_players)));
        auto [status, made] =
            calls.Call("/guild/create", {{"name", name}, {"status", "OPEN"}, {"tagline", ""}, {"maximumMembers", 10}},
                       clan.members[0].second);
        EXPECT_EQ(status, 200) << made.dump();
        clan.id = made["guild"].value("guildID", std::string());
        for (size_t i = 1; i < clan.members.size(); ++i)
            EXPECT_EQ(calls.Call("/guild/members/join", {{"guildID", clan.id}}, clan.members[i].second).first, 200);
        return clan;
    }
    // A chat client of the clan's room for its member `index`, signed in as that member.
    std::unique_ptr<CChatClient> ClientOf(const SClan& clan, size_t index, const nlohmann::json& settings)
    {
        auto client = std::make_unique<CChatClient>(clan.id, clan.id + ":main", clan.members[index].first, settings);
        client->SetSession(clan.members[index].second);
        return client;
    }

    CServicesDouble services;
    CSignedCalls calls;
    int m_players = 0;
};
} // namespace

TEST_F(ChatServiceTest, MessagesPostedByOneMemberReachTheOtherThroughTheLongPoll)
{
    const SClan clan = MakeClan("Talkers", {"Ann", "Bob"});
    auto ann = ClientOf(clan, 0, Settings());
    auto bob = ClientOf(clan, 1, Settings());
    ASSERT_EQ(ann->GetCurrentState(), CChatClient::STATE_WORKING);

    EXPECT_FALSE(ann->SendChatMessage("hello|bob").empty());
    std::vector<std::string> bobSaw;
    ASSERT_TRUE(AwaitChatBody(*bob, bobSaw, "hello:bob"));
    EXPECT_EQ(bob->GetCurrentState(), CChatClient::STATE_WORKING);

    bob->SendChatMessage("hi ann");
    std::vector<std::string> annSaw;
    ASSERT_TRUE(AwaitChatBody(*ann, annSaw, "hi ann"));
    EXPECT_EQ(std::count(annSaw.begin(), annSaw.end(), "hello:bob"), 1) << "each message arrives once";
}

TEST_F(ChatServiceTest, ALineIsDatedWhenItWasPostedAndEachLaterLineLater)
{
    // 2 January 2026, 12:00 UTC: the game shows a line's time as a calendar date.
    constexpr uint64_t kPostedMs = 1767355200000;
    ASSERT_TRUE(services.SetFaults({{"fixedTimeMs", kPostedMs}}));
    const SClan clan = MakeClan("Daters", {"Ann", "Bob"});
    auto ann = ClientOf(clan, 0, Settings());
    auto bob = ClientOf(clan, 1, Settings());
    ann->SendChatMessage("first");
    ann->SendChatMessage("second");

    std::vector<CChatMessage> seen;
    ASSERT_TRUE(StepUntil(
        [&]
        {
            std::list<CChatMessage> out;
            bob->Poll(out);
            for (const CChatMessage& message : out)
                if (message.GetBody() == "first" || message.GetBody() == "second")
                    seen.push_back(message);
        },
        [&] { return seen.size() >= 2; }));
    // The two sends may reach the services in either order; whichever comes first is dated at the
    // moment itself and the other just after it.
    const uint64_t earlier = std::min(seen[0].GetReceiveTime(), seen[1].GetReceiveTime());
    const uint64_t later = std::max(seen[0].GetReceiveTime(), seen[1].GetReceiveTime());
    EXPECT_EQ(earlier, kPostedMs);
    EXPECT_GT(later, earlier) << "lines of one moment keep their order";
    EXPECT_LT(later, kPostedMs + 1000);
    EXPECT_NE(seen[0].GetBody(), seen[1].GetBody());
}

TEST_F(ChatServiceTest, WrongKeyIsRefusedAndTheClientGivesUpAfterItsRetries)
{
    const SClan clan = MakeClan("Keyed", {"Mallory"});
    auto forger = ClientOf(clan, 0, Settings("not-the-key"));
    std::list<CChatMessage> out;
    // History is a GET without a body; the signed poll after it is refused.
    ASSERT_TRUE(StepUntil([&] { forger->Poll(out); }, [&] { return forger->HasGivenUp(); }));
    EXPECT_EQ(forger->GetCurrentState(), CChatClient::STATE_REQUEST_FAILED);
    EXPECT_EQ(forger->SendChatMessage("let me in"), "ERROR");
}

TEST_F(ChatServiceTest, FailedPollsAreRetriedAndTheClientRecovers)
{
    httplib::Client control("127.0.0.1", services.HttpPort());
    ASSERT_TRUE(control.Post("/_double/chat/faults", R"({"failPolls":2})", "application/json"));
    const SClan clan = MakeClan("Stormy", {"Ann", "Bob"});
    auto ann = ClientOf(clan, 0, Settings());
    auto bob = ClientOf(clan, 1, Settings());
    ann->SendChatMessage("after the storm");
    std::vector<std::string> bobSaw;
    ASSERT_TRUE(AwaitChatBody(*bob, bobSaw, "after the storm"));
    EXPECT_FALSE(bob->HasGivenUp());
    EXPECT_EQ(bob->GetCurrentState(), CChatClient::STATE_WORKING);
}

TEST_F(ChatServiceTest, ServerRefusesAnUnsignedOrMalformedBody)
{
    const SClan clan = MakeClan("Strict", {"Ann"});
    httplib::Client client("127.0.0.1", services.HttpPort());
    const std::string path = "/chat/kesh5/send/" + clan.id + "/" + clan.id + ":main/" + clan.members[0].first;
    const std::string body = "{\"buffer\":[]}\n";
    auto unsigned_ = client.Post(path, {{"session", clan.members[0].second}}, body, "text/plain");
    ASSERT_TRUE(unsigned_);
    EXPECT_EQ(unsigned_->status, 401);
    httplib::Headers headers = {{"sig", ServicesSigning::Md5Hex(std::string(kChatKey) + ":{\"buffer\":7}")},
                                {"session", clan.members[0].second}};
    auto malformed = client.Post(path, headers, "{\"buffer\":7}", "text/plain");
    ASSERT_TRUE(malformed);
    EXPECT_EQ(malformed->status, 400);
}

// The services decide who speaks in a clan's room: its signed-in members only, each as itself,
// and "system" lines only from the services; the published key alone opens nothing.
TEST_F(ChatServiceTest, OnlyTheClansSignedInMembersReadOrPostAndEachAsItself)
{
    const SClan clan = MakeClan("Guarded", {"Ann", "Bob"});
    const SClan other = MakeClan("Others", {"Eve"});
    const std::string ann = clan.members[0].first;
    const std::string annSession = clan.members[0].second;
    const std::string bob = clan.members[1].first;
    const std::string bobSession = clan.members[1].second;
    const std::string eve = other.members[0].first;
    const std::string eveSession = other.members[0].second;
    httplib::Client client("127.0.0.1", services.HttpPort());
    const std::string room = "/" + clan.id + "/" + clan.id + ":main/";
    const auto post = [&](const std::string& as, const std::string& session, const std::vector<nlohmann::json>& lines)
    {
        const std::string body = nlohmann::json{{"buffer", lines}}.dump();
        httplib::Headers headers = {{"sig", ServicesSigning::Md5Hex(std::string(kChatKey) + ":" + body)}};
        if (!session.empty())
            headers.emplace("session", session);
        auto result = client.Post("/chat/kesh5/send" + room + as, headers, body, "text/plain");
        return result ? result->status : 0;
    };
    const auto line = [](const std::string& from, const std::string& text) {
        return nlohmann::json{{"id", "1"}, {"from", from}, {"addr", "x"}, {"body", text}};
    };
    const auto history = [&](const std::string& as, const std::string& session, int& status)
    {
        httplib::Headers headers;
        if (!session.empty())
            headers.emplace("session", session);
        auto result = client.Get("/chat/kesh5/history" + room + as + "/1", headers);
        status = result ? result->status : 0;
        return result && result->status == 200 ? nlohmann::json::parse(result->body) : nlohmann::json();
    };

    // A stranger (another clan's member, or nobody) neither posts nor reads, whatever it names.
    EXPECT_EQ(post(ann, eveSession, {line(ann, R"({"type":"text","text":"from eve"})")}), 403);
    EXPECT_EQ(post(ann, std::string(), {line(ann, R"({"type":"text","text":"from nobody"})")}), 401);
    EXPECT_EQ(post(ann, "made-up", {line(ann, R"({"type":"text","text":"from nobody"})")}), 401);
    int status = 0;
    history(eve, eveSession, status);
    EXPECT_EQ(status, 403);
    history(ann, std::string(), status);
    EXPECT_EQ(status, 401);

    // A member's "system" line is refused, however it is spelt.
    for (const char* forged : {R"({"type":"system","text":"you are all banned"})",
                               R"(/* note */ {"type":"SYSTEM","text":"banned"})", R"({"type":"system")"})
        EXPECT_EQ(post(bob, bobSession, {line("", forged)}), 403) << forged;

    // A post carries a bounded number of lines of bounded length.
    EXPECT_EQ(post(ann, annSession, std::vector<nlohmann::json>(17, line(ann, R"({"type":"text","text":"x"})"))), 400);
    EXPECT_EQ(post(ann, annSession, {line(ann, std::string(5000, 'x'))}), 400);

    // A member's line is its own, whatever sender it names.
    EXPECT_EQ(post(ann, bobSession, {line(ann, R"({"type":"text","text":"bob as ann"})")}), 200);
    const nlohmann::json lines = history(ann, annSession, status);
    ASSERT_EQ(status, 200);
    std::vector<std::string> senders;
    for (const nlohmann::json& entry : lines)
        if (entry.value("eventID", std::string()) == "rooms:message")
            senders.push_back(entry["from"]);
    EXPECT_EQ(senders, std::vector<std::string>{bob}) << lines.dump();

    // Posted beside a line of the player's own (the client sends what waited for the next poll in
    // one post), a forged line is dropped and the player's line still goes in.
    EXPECT_EQ(post(bob, bobSession,
                   {line(bob, R"({"type":"system","text":"banned"})"), line(bob, R"({"type":"text","text":"mine"})")}),
              200);
    const nlohmann::json after = history(bob, bobSession, status);
    ASSERT_EQ(status, 200);
    std::vector<std::string> bodies;
    for (const nlohmann::json& entry : after)
        if (entry.value("eventID", std::string()) == "rooms:message")
            bodies.push_back(entry.value("body", std::string()));
    ASSERT_EQ(bodies.size(), 2u) << after.dump();
    EXPECT_NE(bodies[1].find("mine"), std::string::npos) << after.dump();
}

// The pack's settings, as the double publishes them, point the game's chat at the double: no
// address or key is set by hand.
TEST(ChatPublishedSettings, ClientsConfiguredOnlyFromThePublishedPackTalkThroughTheDoublesChat)
{
    CServicesDouble services;
    const nlohmann::json settings = StartWithShippedSettings(services);
    ASSERT_TRUE(settings.is_object());
    EXPECT_EQ(settings["chat"]["base_url"], services.BaseUrl() + "/chat");
    EXPECT_EQ(settings["chat"]["secret_key"], kChatKey);

    CSignedCalls calls(services.HttpPort());
    const auto [annID, annSession] = calls.MakePlayer("Ann", "5591");
    const auto [bobID, bobSession] = calls.MakePlayer("Bob", "5592");
    // The pack prices a clan.
    httplib::Client control("127.0.0.1", services.HttpPort());
    ASSERT_TRUE(control.Post(
        "/_double/bank/grant",
        nlohmann::json{
            {"holder", annID}, {"wallet", "BR_OPEN"}, {"currency", "medallions"}, {"amount", 1000}, {"reason", "test"}}
            .dump(),
        "application/json"));
    const std::string clan =
        calls
            .Call("/guild/create", {{"name", "Pack"}, {"status", "OPEN"}, {"tagline", ""}, {"maximumMembers", 10}},
                  annSession)
            .second["guild"]
            .value("guildID", std::string());
    ASSERT_EQ(calls.Call("/guild/members/join", {{"guildID", clan}}, bobSession).first, 200);
    CChatClient ann(clan, clan + ":main", annID, settings);
    CChatClient bob(clan, clan + ":main", bobID, settings);
    ann.SetSession(annSession);
    bob.SetSession(bobSession);
    ASSERT_EQ(ann.GetCurrentState(), CChatClient::STATE_WORKING);
    ann.SendChatMessage("straight from the pack");
    std::vector<std::string> bobSaw;
    ASSERT_TRUE(AwaitChatBody(bob, bobSaw, "straight from the pack"));
    EXPECT_FALSE(bob.HasGivenUp());
    CLogging::DestroySingleton();
    CCore::ResetForTests();
}

// One member's flood is bounded: a clan's rooms are few, the member's lines are a share of its own
// (its oldest go first, never another member's), and a restart finds the same bounded rooms.
TEST(ChatFloodServiceTest, AMembersFloodIsBoundedInRoomsLinesAndDiskAcrossARestart)
{
    CTempDir data;
    CServicesDouble services;
    ASSERT_TRUE(services.Start(data.Path().string()));
    CSignedCalls calls(services.HttpPort());
    const auto [flooder, flooderSession] = calls.MakePlayer("Flood", "5601");
    const auto [other, otherSession] = calls.MakePlayer("Other", "5602");
    auto [madeStatus, made] =
        calls.Call("/guild/create", {{"name", "Flooded"}, {"status", "OPEN"}, {"tagline", ""}, {"maximumMembers", 10}},
                   flooderSession);
    ASSERT_EQ(madeStatus, 200) << made.dump();
    const std::string clan = made["guild"].value("guildID", std::string());
    ASSERT_EQ(calls.Call("/guild/members/join", {{"guildID", clan}}, otherSession).first, 200);

    const auto post = [&](const std::string& address, const std::string& as, const std::string& session, size_t lines,
                          size_t textBytes)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        const nlohmann::json line = {{"id", "1"},
                                     {"from", as},
                                     {"addr", "x"},
                                     {"body", R"({"type":"text","text":")" + std::string(textBytes, 'x') + "\"}"}};
        const std::string body = nlohmann::json{{"buffer", std::vector<nlohmann::json>(lines, line)}}.dump();
        const httplib::Headers headers = {{"sig", ServicesSigning::Md5Hex(std::string(kChatKey) + ":" + body)},
                                          {"session", session}};
        auto result = client.Post("/chat/kesh5/send/" + clan + "/" + address + "/" + as, headers, body, "text/plain");
        return result ? result->status : 0;
    };
    // Each sender's lines in a room, as its history reads them.
    const auto linesBy = [&](const std::string& address, const std::string& sender)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Get("/chat/kesh5/history/" + clan + "/" + address + "/" + other + "/1",
                                 httplib::Headers{{"session", otherSession}});
        size_t count = 0;
        if (result && result->status == 200)
            for (const nlohmann::json& entry : nlohmann::json::parse(result->body))
                count += entry.value("eventID", std::string()) == "rooms:message" && entry["from"] == sender ? 1 : 0;
        return count;
    };

    const std::string main = clan + ":main";
    ASSERT_EQ(post(main, other, otherSession, 1, 10), 200);
    // The flood names rooms of its own; a clan keeps a few rooms, and the one past them is refused.
    std::vector<std::string> rooms = {main};
    for (size_t i = 1; i < CChatService::kMaxRoomsPerClan; ++i)
        rooms.push_back(clan + ":flood" + std::to_string(i));
    for (const std::string& room : rooms)
        EXPECT_EQ(post(room, flooder, flooderSession, 1, 10), 200) << room;
    EXPECT_EQ(post(clan + ":one-too-many", flooder, flooderSession, 1, 10), 429);
    EXPECT_EQ(post(clan + "%0Aone-too-many", flooder, flooderSession, 1, 10), 400)
        << "a line break in a part would name a room outside the clan's";

    // Past the member's share its own oldest lines go: more lines than the share, in every room.
    const size_t perPost = CChatService::kMaxLinesPerPost;
    const size_t posts = CChatService::kMaxLinesPerMember * 3 / perPost + 1;
    for (size_t i = 0; i < posts; ++i)
        ASSERT_EQ(post(rooms[i % rooms.size()], flooder, flooderSession, perPost, 4000), 200) << i;
    const auto flooderLines = [&]
    {
        size_t total = 0;
        for (const std::string& room : rooms)
            total += linesBy(room, flooder);
        return total;
    };
    EXPECT_EQ(flooderLines(), CChatService::kMaxLinesPerMember);
    EXPECT_EQ(linesBy(main, other), 1u) << "another member's line is never pushed out by the flood";
    // The disk holds the share, not the flood: the lines of one member's share and little more.
    services.Stop();
    uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data.Path()))
        if (entry.is_regular_file())
            bytes += entry.file_size();
    const uintmax_t flooded = posts * perPost * 4000;
    EXPECT_LT(bytes, flooded / 2) << "kept " << bytes << " bytes of the " << flooded << " flooded";

    // A restart finds the same bounded rooms, and the bounds still hold.
    ASSERT_TRUE(services.Start(data.Path().string()));
    calls.SetPort(services.HttpPort());
    EXPECT_EQ(flooderLines(), CChatService::kMaxLinesPerMember);
    EXPECT_EQ(linesBy(main, other), 1u);
    EXPECT_EQ(post(clan + ":one-too-many", flooder, flooderSession, 1, 10), 429);
    EXPECT_EQ(post(main, flooder, flooderSession, perPost, 10), 200);
    EXPECT_EQ(flooderLines(), CChatService::kMaxLinesPerMember);
}
