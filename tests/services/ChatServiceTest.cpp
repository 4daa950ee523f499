// test-labels: threads
#include "Framework/NewFramework/Networking/BRAPI/ChatClient.h"

#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Http/Signing.h"
#include "PublishedGameSettings.h"
#include "ServicesDouble.h"
#include "tests/Support/LoopbackHttpServer.h"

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

    CServicesDouble services;
};
} // namespace

TEST_F(ChatServiceTest, MessagesPostedByOneMemberReachTheOtherThroughTheLongPoll)
{
    const std::string room = "clan 7&a?b"; // escaped on the way, so it stays one room
    CChatClient ann(room, room + ":main", "ann", Settings());
    CChatClient bob(room, room + ":main", "bob", Settings());
    ASSERT_EQ(ann.GetCurrentState(), CChatClient::STATE_WORKING);

    EXPECT_FALSE(ann.SendChatMessage("hello|bob").empty());
    std::vector<std::string> bobSaw;
    ASSERT_TRUE(AwaitChatBody(bob, bobSaw, "hello:bob"));
    EXPECT_EQ(bob.GetCurrentState(), CChatClient::STATE_WORKING);

    bob.SendChatMessage("hi ann");
    std::vector<std::string> annSaw;
    ASSERT_TRUE(AwaitChatBody(ann, annSaw, "hi ann"));
    EXPECT_EQ(std::count(annSaw.begin(), annSaw.end(), "hello:bob"), 1) << "each message arrives once";
}

TEST_F(ChatServiceTest, WrongKeyIsRefusedAndTheClientGivesUpAfterItsRetries)
{
    CChatClient forger("g1", "g1:main", "mallory", Settings("not-the-key"));
    std::list<CChatMessage> out;
    // History is a GET without a body; the signed poll after it is refused.
    ASSERT_TRUE(StepUntil([&] { forger.Poll(out); }, [&] { return forger.HasGivenUp(); }));
    EXPECT_EQ(forger.GetCurrentState(), CChatClient::STATE_REQUEST_FAILED);
    EXPECT_EQ(forger.SendChatMessage("let me in"), "ERROR");
}

TEST_F(ChatServiceTest, FailedPollsAreRetriedAndTheClientRecovers)
{
    httplib::Client control("127.0.0.1", services.HttpPort());
    ASSERT_TRUE(control.Post("/_double/chat/faults", R"({"failPolls":2})", "application/json"));
    CChatClient ann("g2", "g2:main", "ann", Settings());
    CChatClient bob("g2", "g2:main", "bob", Settings());
    ann.SendChatMessage("after the storm");
    std::vector<std::string> bobSaw;
    ASSERT_TRUE(AwaitChatBody(bob, bobSaw, "after the storm"));
    EXPECT_FALSE(bob.HasGivenUp());
    EXPECT_EQ(bob.GetCurrentState(), CChatClient::STATE_WORKING);
}

TEST_F(ChatServiceTest, ServerRefusesAnUnsignedOrMalformedBody)
{
    httplib::Client client("127.0.0.1", services.HttpPort());
    const std::string body = "{\"buffer\":[]}\n";
    auto unsigned_ = client.Post("/chat/kesh5/send/r/r:main/u", body, "text/plain");
    ASSERT_TRUE(unsigned_);
    EXPECT_EQ(unsigned_->status, 401);
    httplib::Headers headers = {{"sig", ServicesSigning::Md5Hex(std::string(kChatKey) + ":{\"buffer\":7}")}};
    auto malformed = client.Post("/chat/kesh5/send/r/r:main/u", headers, "{\"buffer\":7}", "text/plain");
    ASSERT_TRUE(malformed);
    EXPECT_EQ(malformed->status, 400);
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

    CChatClient ann("g9", "g9:main", "ann", settings);
    CChatClient bob("g9", "g9:main", "bob", settings);
    ASSERT_EQ(ann.GetCurrentState(), CChatClient::STATE_WORKING);
    ann.SendChatMessage("straight from the pack");
    std::vector<std::string> bobSaw;
    ASSERT_TRUE(AwaitChatBody(bob, bobSaw, "straight from the pack"));
    EXPECT_FALSE(bob.HasGivenUp());
    CLogging::DestroySingleton();
    CCore::ResetForTests();
}
