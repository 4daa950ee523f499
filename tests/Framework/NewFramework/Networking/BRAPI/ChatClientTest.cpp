#include "Framework/NewFramework/Networking/BRAPI/ChatClient.h"

#include <gtest/gtest.h>

#include <random>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "tests/Framework/NewFramework/Networking/BRAPI/ScriptedHttp.h"
#include "tests/Support/ScopedClock.h"

using BRChat::CChatClient;
using BRChat::CChatMessage;

namespace
{
const char kChatKey[] = "room-key";

nlohmann::json ChatSettings(bool enabled = true, bool useSend = true)
{
    return {{"chat",
             {{"enabled", enabled},
              {"polling_interval", 5.0},
              {"base_url", "https://chat.test"},
              {"namespace", "kesh5"},
              {"secret_key", kChatKey},
              {"connection_timeout", 15},
              {"low_speed_limit", 100},
              {"low_speed_time", 20},
              {"retry_request_backoff", 5},
              {"use_send_endpoint", useSend},
              {"max_retries", 3}}}};
}

class ChatClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        BRSKUSettings::ResetForTests();
    }
    void TearDown() override
    {
        BRSKUSettings::ResetForTests();
        CLogging::DestroySingleton();
        CCore::ResetForTests();
    }

    std::unique_ptr<CChatClient> MakeClient(const nlohmann::json& settings, const std::string& room = "g1")
    {
        auto scripted = std::make_unique<CScriptedHttp>();
        http = scripted.get();
        return std::make_unique<CChatClient>(room, room + ":main", "u1", settings, std::move(scripted));
    }

    // Runs the client's frame and answers the history with nothing, so that it polls.
    void PastHistory(CChatClient& client)
    {
        client.Poll(out);
        ASSERT_EQ(http->sent.size(), 1u);
        http->Reply(0, 204, "");
    }

    std::string BodyOf(size_t index) const { return http->sent.at(index).request.m_sBody; }

    CManualClock clock{12.345, 1700000000};
    CScopedClock scopedClock{clock};
    CScriptedHttp* http = nullptr;
    std::list<CChatMessage> out;
};
} // namespace

TEST_F(ChatClientTest, DisabledOrMissingSettingsSendNothingEver)
{
    auto disabled = MakeClient(ChatSettings(false));
    EXPECT_EQ(disabled->GetCurrentState(), CChatClient::STATE_DISABLED);
    EXPECT_EQ(disabled->SendChatMessage("hi"), "ERROR");
    disabled->Poll(out);
    EXPECT_TRUE(http->sent.empty());

    nlohmann::json missingKey = ChatSettings();
    missingKey["chat"].erase("namespace");
    auto broken = MakeClient(missingKey);
    EXPECT_EQ(broken->GetCurrentState(), CChatClient::STATE_CONFIG_ERROR);
    broken->Poll(out);
    EXPECT_TRUE(http->sent.empty());

    // Before the server settings have arrived there is no "settings" block at all.
    CChatClient early("g1", "g1:main", "u1");
    EXPECT_EQ(early.GetCurrentState(), CChatClient::STATE_CONFIG_ERROR);
    EXPECT_EQ(early.SendChatMessage("hi"), "ERROR");
}

TEST_F(ChatClientTest, MessageIdsCountBytesFromANumberDrawnFromTheClock)
{
    auto client = MakeClient(ChatSettings());
    const uint32_t first = static_cast<uint32_t>(std::mt19937(12345)());
    EXPECT_EQ(client->SendChatMessage(""), "EMPTY_MESSAGE");
    EXPECT_EQ(client->SendChatMessage("a|bcd"), std::to_string(first));
    EXPECT_EQ(client->SendChatMessage("x"), std::to_string(first + 5u));
    ASSERT_EQ(http->sent.size(), 2u);
    const SHttpRequest& send = http->sent[0].request;
    EXPECT_EQ(send.m_sURL, "https://chat.test/kesh5/send/g1/g1:main/u1");
    EXPECT_EQ(send.m_eMethod, HTTP_POST);
    EXPECT_EQ(send.m_iContentType, SHttpRequest::CONTENT_TEXT);
    EXPECT_TRUE(send.m_bFailOnError);
    const std::string body =
        R"({"buffer":[{"addr":"g1:main","body":"a:bcd","eventID":"rooms:message","from":"u1","id":")" +
        std::to_string(first) + "\"}]}\n";
    EXPECT_EQ(send.m_sBody, body);
    EXPECT_EQ(send.m_Headers.at("sig"), string_to_md5(std::string(kChatKey) + ":" + body));
}

TEST_F(ChatClientTest, HistoryFirstThenPollsFromTheCursorWithEscapedParts)
{
    auto client = MakeClient(ChatSettings(), "clan 7/x");
    client->Poll(out);
    client->Poll(out);
    ASSERT_EQ(http->sent.size(), 1u) << "nothing else while the history is in flight";
    const SHttpRequest& history = http->sent[0].request;
    EXPECT_EQ(history.m_sURL, "https://chat.test/kesh5/history/clan%207%2Fx/clan%207%2Fx:main/u1/1");
    EXPECT_EQ(history.m_eMethod, HTTP_GET);
    EXPECT_TRUE(history.m_sBody.empty());

    http->Reply(0, 200,
                R"(["5|rooms:message|m1|u2|clan 7/x:main|hello",)"
                R"({"time":9,"eventID":"rooms:join","id":"j","from":"u3","addr":"a","body":""}])");
    client->Poll(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.front().GetBody(), "hello");
    EXPECT_EQ(out.front().GetSender(), "u2");
    EXPECT_EQ(client->GetCursor(), 6u);
    ASSERT_EQ(http->sent.size(), 2u);
    const SHttpRequest& poll = http->sent[1].request;
    EXPECT_EQ(poll.m_sURL, "https://chat.test/kesh5/poll/clan%207%2Fx/clan%207%2Fx:main/u1/6/5000");
    EXPECT_EQ(poll.m_sBody, "{\"buffer\":[]}\n");
    EXPECT_EQ(poll.m_Headers.at("sig"), string_to_md5(std::string(kChatKey) + ":{\"buffer\":[]}\n"));
    // The long poll may take its wait and a margin, no more.
    EXPECT_EQ(poll.m_timeouts.m_iTotalTimeout, 5 + CChatClient::kRequestTimeMargin);
    EXPECT_EQ(poll.m_timeouts.m_iConnectTimeout, 15);
    EXPECT_EQ(poll.m_timeouts.m_iLowSpeedLimit, 100);
    EXPECT_EQ(poll.m_timeouts.m_iLowSpeedTime, 20);

    http->Reply(1, 200,
                R"([{"time":7,"id":"a","from":"x","addr":"y","body":"7"},)"
                R"({"time":3,"id":"b","from":"x","addr":"y","body":"3"},"5|e|c|x|y|5"])");
    std::list<CChatMessage> fresh;
    client->Poll(fresh);
    std::vector<std::string> bodies;
    for (const CChatMessage& message : fresh)
        bodies.push_back(message.GetBody());
    EXPECT_EQ(bodies, (std::vector<std::string>{"3", "5", "7"}));
    EXPECT_EQ(client->GetCursor(), 8u);
    EXPECT_EQ(client->GetCurrentState(), CChatClient::STATE_WORKING);
}

TEST_F(ChatClientTest, FailedPollPutsItsMessagesFirstAndRetriesAfterTheBackOffWithAShortWait)
{
    auto client = MakeClient(ChatSettings(true, false));
    PastHistory(*client);
    client->SendChatMessage("A");
    client->SendChatMessage("B");
    client->Poll(out);
    ASSERT_EQ(http->sent.size(), 2u);
    http->Reply(1, 500, "");
    EXPECT_EQ(client->GetCurrentState(), CChatClient::STATE_REQUEST_FAILED);
    client->SendChatMessage("C");

    clock.Advance(4.9);
    client->Poll(out);
    EXPECT_EQ(http->sent.size(), 2u) << "nothing before the back-off has passed";
    clock.Advance(0.2);
    client->Poll(out);
    ASSERT_EQ(http->sent.size(), 3u);
    EXPECT_EQ(http->sent[2].request.m_sURL.substr(http->sent[2].request.m_sURL.rfind('/')), "/1000");
    const nlohmann::json buffer = nlohmann::json::parse(BodyOf(2))["buffer"];
    ASSERT_EQ(buffer.size(), 3u);
    EXPECT_EQ(buffer[0]["body"], "A");
    EXPECT_EQ(buffer[1]["body"], "B");
    EXPECT_EQ(buffer[2]["body"], "C");
    http->Reply(2, 204, "");
    EXPECT_EQ(client->GetCurrentState(), CChatClient::STATE_WORKING);
}

TEST_F(ChatClientTest, RetriesAreBoundedForPollsAndHistoryAlike)
{
    auto client = MakeClient(ChatSettings());
    client->Poll(out);
    http->Reply(0, 503, "");
    clock.Advance(6.0);
    client->Poll(out);
    ASSERT_EQ(http->sent.size(), 2u) << "a failed history is asked for again";
    EXPECT_NE(http->sent[1].request.m_sURL.find("/history/"), std::string::npos);
    http->Reply(1, 204, "");

    // Polls: max_retries is 3, so the fourth failure in a row ends the client.
    for (size_t attempt = 0; attempt < 4; ++attempt)
    {
        client->Poll(out);
        ASSERT_EQ(http->sent.size(), 3 + attempt);
        http->Fail(2 + attempt, SHttpRequest::ERROR_CONNECT_FAILED, "refused");
        clock.Advance(6.0);
    }
    EXPECT_TRUE(client->HasGivenUp());
    client->Poll(out);
    clock.Advance(60.0);
    client->Poll(out);
    EXPECT_EQ(http->sent.size(), 6u);
    EXPECT_EQ(client->SendChatMessage("late"), "ERROR");
}

TEST_F(ChatClientTest, RepliesThatDoNotReadLeaveTheCursorAndMarkTheState)
{
    const struct
    {
        const char* name;
        const char* body;
        size_t kept;
    } cases[] = {
        {"empty body field gives five pieces", R"(["4|e|m|x|y|"])", 0},
        {"no number", R"(["x|e|m|a|b|c"])", 0},
        {"not an array", R"({"time":1})", 0},
        {"array under a key", R"(["3|e|m|a|b|ok",{"time":4,"body":[1]}])", 1},
        {"not JSON", "nope", 0},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        std::list<CChatMessage> parsed;
        EXPECT_FALSE(CChatClient::ParseMessages(parsed, row.body));
        EXPECT_EQ(parsed.size(), row.kept);
    }

    auto client = MakeClient(ChatSettings());
    PastHistory(*client);
    client->Poll(out);
    http->Reply(1, 200, R"(["3|e|m|a|b|ok","4|e|m|x|y|"])");
    EXPECT_EQ(client->GetCurrentState(), CChatClient::STATE_BAD_REPLY);
    EXPECT_EQ(client->GetCursor(), 0u);
    client->Poll(out);
    EXPECT_EQ(out.size(), 1u);
    ASSERT_EQ(http->sent.size(), 3u) << "the next poll goes out from the same cursor";
    EXPECT_NE(http->sent[2].request.m_sURL.find("/poll/g1/g1:main/u1/0/"), std::string::npos);
}

TEST_F(ChatClientTest, CursorMovesOnlyPastTimesAboveIt)
{
    std::list<CChatMessage> parsed;
    ASSERT_TRUE(CChatClient::ParseMessages(parsed, R"(["3|e|a|x|y|p","4|e|b|x|y|q"])"));
    auto client = MakeClient(ChatSettings());
    PastHistory(*client);
    client->Poll(out);
    http->Reply(1, 200, R"(["3|e|a|x|y|p","4|e|b|x|y|q"])");
    EXPECT_EQ(client->GetCursor(), 4u);
}
