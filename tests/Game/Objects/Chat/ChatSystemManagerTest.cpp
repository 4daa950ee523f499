// test-labels: threads
// The clan chat manager over the double's chat server on 127.0.0.1: availability announced once
// per change, messages entering the store a few a frame, senders named by the clan's member
// list, received and sent texts masked.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/ChatClient.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Game/Objects/Chat/ChatMessage.h"
#include "Game/Objects/Chat/ChatSystemManager.h"
#include "tests/Framework/NewFramework/Networking/BRAPI/ScriptedHttp.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"
#include "tests/Support/EventCounter.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/services/SignedPost.h"
#include "tests/services/ServicesDouble.h"

namespace
{
// A chat whose clients talk to the test's double with the settings the test gives.
class CChatOverDouble : public CChatSystemManager
{
public:
    CChatOverDouble(CEventManager* events, nlohmann::json settings)
        : CChatSystemManager(events), m_settings(std::move(settings))
    {
    }

protected:
public:
    // The player's session, which the double's chat knows the speaker by.
    std::string session;

protected:
    std::unique_ptr<BRChat::CChatClient> MakeClient(const std::string& clanID, const std::string& room,
                                                    const std::string& userID) override
    {
        auto client = std::make_unique<BRChat::CChatClient>(clanID, room, userID, m_settings);
        client->SetSession(session);
        return client;
    }

private:
    nlohmann::json m_settings;
};

class ChatSystemManagerTest : public ::testing::Test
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

    nlohmann::json Settings(bool enabled = true) const
    {
        return {{"chat",
                 {{"enabled", enabled},
                  {"polling_interval", 0.2},
                  {"base_url", services.BaseUrl() + "/chat"},
                  {"namespace", "kesh5"},
                  {"secret_key", "chat-placeholder-key"},
                  {"connection_timeout", 5},
                  {"low_speed_limit", 0},
                  {"low_speed_time", 0},
                  {"retry_request_backoff", 0},
                  {"use_send_endpoint", true},
                  {"max_retries", 2}}}};
    }

    // An account of the double, signed in: its id and session.
    std::pair<std::string, std::string> Account(const std::string& name)
    {
        const std::string identifier = std::to_string(6600 + ++m_accounts);
        const nlohmann::json identity = {{"identifier", identifier}, {"confirmation", std::string(64, 'c')}};
        nlohmann::json create = identity;
        create["username"] = name;
        EXPECT_EQ(Post("/user/create/steam", create).first, 200);
        const nlohmann::json login = Post("/user/login/steam", identity).second;
        return {login["user"]["brapiID"].get<std::string>(), login["session"]["sessionID"].get<std::string>()};
    }
    // A clan the first session founds and the others join; its id.
    std::string Clan(const std::string& name, const std::vector<std::string>& sessions)
    {
        const nlohmann::json made =
            Post("/guild/create", {{"name", name}, {"status", "OPEN"}, {"tagline", ""}, {"maximumMembers", 10}},
                 sessions[0])
                .second;
        const std::string id = made.is_object() ? made["guild"].value("guildID", std::string()) : std::string();
        for (size_t i = 1; i < sessions.size(); ++i)
            EXPECT_EQ(Post("/guild/members/join", {{"guildID", id}}, sessions[i]).first, 200);
        return id;
    }
    std::pair<int, nlohmann::json> Post(const std::string& path, const nlohmann::json& data,
                                        const std::string& session = std::string())
    {
        return PostSignedToDouble(services.HttpPort(), path, data, "0123456789ABCDEF",
                                  "chat-" + std::to_string(++m_nonce) + ":" +
                                      std::to_string(static_cast<long long>(std::time(nullptr))) + ":1",
                                  session);
    }

    // A scripted client in the chat, past its empty history, its first poll out.
    CScriptedHttp& ScriptedPastHistory(CChatSystemManager& chat)
    {
        auto scripted = std::make_unique<CScriptedHttp>();
        CScriptedHttp& http = *scripted;
        chat.SetClientForTests(
            std::make_unique<BRChat::CChatClient>("g1", "g1:main", "ann", Settings(), std::move(scripted)));
        chat.Process(frame);
        EXPECT_EQ(http.sent.size(), 1u) << "the history alone";
        http.Reply(0, 204, "");
        chat.Process(frame);
        return http;
    }

    static size_t Stored(const CChatSystemManager& chat)
    {
        std::vector<CChatMessage> all;
        chat.GetMessagesSince(all, 0);
        return all.size();
    }

    CServicesDouble services;
    CEventManager events;
    SGameTime frame;
    int m_accounts = 0;
    int m_nonce = 0;
};
} // namespace

TEST_F(ChatSystemManagerTest, WithoutAClientNothingIsPostedOrSentAndADisabledChatIsAnnouncedOnce)
{
    CEventCounter<CChatSystemBecameUnavailable> unavailable(events);
    CEventCounter<CChatSystemBecameAvailable> available(events);
    CChatOverDouble chat(&events, Settings(false));
    std::string id = "untouched";
    chat.Process(frame);
    EXPECT_FALSE(chat.SendChatMessage(id, CChatMessage(CChatMessage::eCHAT_Regular, "Ann", "hi", 8)));
    EXPECT_EQ(id, "untouched");
    EXPECT_FALSE(chat.GetIsAvailable());

    CProfileAnalytics analytics;
    chat.Reload("g1", "ann");
    for (int i = 0; i < 10; ++i)
        chat.Process(frame);
    EXPECT_EQ(unavailable.count, 1) << "however long the chat stays switched off";
    EXPECT_EQ(available.count, 0);
    chat.Reload("g1", "ann");
    const auto reloads = analytics.Named("chatSystemReloaded");
    ASSERT_EQ(reloads.size(), 2u);
    EXPECT_EQ(reloads[0].pairs.at("oldState"), "-1");
    EXPECT_EQ(reloads[0].pairs.at("clanId"), "g1");
    EXPECT_EQ(reloads[0].pairs.at("uniqueUserId"), "ann");
    EXPECT_NE(reloads[1].pairs.at("oldState"), "-1");
}

TEST_F(ChatSystemManagerTest, TwoMembersExchangeMessagesNamedByTheClanAndMaskedOneFrameAtATime)
{
    const auto [annID, annSession] = Account("Ann");
    const auto [bobID, bobSession] = Account("Bob");
    const auto [eveID, eveSession] = Account("Eve");
    const std::string clan = Clan("Chatters", {annSession, bobSession});
    ASSERT_FALSE(clan.empty());
    CChatOverDouble ann(&events, Settings());
    CChatOverDouble bob(&events, Settings());
    ann.session = annSession;
    bob.session = bobSession;
    const std::map<std::string, CChatSystemManager::SMember> members = {{annID, {"Ann", 8}}, {bobID, {"Bob", 440}}};
    ann.Reload(clan, annID);
    ann.SetClanMembers(members);
    ASSERT_TRUE(ann.GetIsAvailable());

    // A stranger in the room is not heard (the services refuse her); Ann claims to be Bob, swears,
    // and tries a line only the service may send. Each line the sender hears back lands before the
    // next is sent (waited for by its text, not by a count), so the room's order is known.
    CChatOverDouble eve(&events, Settings());
    eve.session = eveSession;
    eve.Reload(clan, eveID);
    std::string id;
    const auto heard = [](const CChatSystemManager& chat, const std::string& text)
    {
        std::vector<CChatMessage> all;
        chat.GetMessagesSince(all, 0);
        return std::any_of(all.begin(), all.end(),
                           [&](const CChatMessage& message) { return message.GetMessageText() == text; });
    };
    const auto say = [&](CChatOverDouble& who, const CChatMessage& message, const std::string& heardAs)
    {
        ASSERT_TRUE(who.SendChatMessage(id, message));
        EXPECT_NE(id, "ERROR");
        if (!heardAs.empty())
        {
            EXPECT_TRUE(StepUntil([&] { who.Process(frame); }, [&] { return heard(who, heardAs); })) << heardAs;
        }
    };
    say(eve, CChatMessage(CChatMessage::eCHAT_Regular, "Eve", "let me in", 8), "");
    say(ann, CChatMessage(CChatMessage::eCHAT_Regular, "Bob", "first", 440), "first");
    say(ann, CChatMessage(CChatMessage::eCHAT_Regular, "Ann", "what crap\x07 luck", 8), "what **** luck");
    say(ann, CChatMessage(CChatMessage::eCHAT_System, "Ann", "you are all banned", 8), "");
    say(ann, CChatMessage(CChatMessage::eCHAT_Regular, "Ann", "third", 8), "third");

    // Bob joins the room: its history arrives in one poll and enters the store a message a frame.
    bob.Reload(clan, bobID);
    bob.SetClanMembers(members);
    ASSERT_TRUE(StepUntil([&] { bob.Process(frame); }, [&] { return Stored(bob) > 0; }));
    EXPECT_EQ(Stored(bob), 1u);
    bob.Process(frame);
    EXPECT_EQ(Stored(bob), 2u);
    bob.Process(frame);
    EXPECT_EQ(Stored(bob), 3u);
    bob.Process(frame);
    EXPECT_EQ(Stored(bob), 3u);

    std::vector<CChatMessage> seen;
    bob.GetMessagesSince(seen, 0);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].GetMessageText(), "first");
    EXPECT_EQ(seen[0].GetSenderDisplayName(), "Ann") << "the real sender, not the body's claim";
    EXPECT_EQ(seen[0].GetRank(), 8);
    EXPECT_EQ(seen[0].GetBRID(), annID);
    EXPECT_EQ(seen[1].GetMessageText(), "what **** luck") << "masked when sent, control characters out when read";
    EXPECT_EQ(seen[2].GetMessageText(), "third");
    EXPECT_GT(seen[2].GetTimestampMS(), 0u);

    // Reading from the newest time gives nothing and that time back.
    std::vector<CChatMessage> none;
    EXPECT_EQ(bob.GetMessagesSince(none, seen[2].GetTimestampMS()), seen[2].GetTimestampMS());
    EXPECT_TRUE(none.empty());

    // A reload forgets the room; unloading keeps the store and stops the chat.
    bob.Unload();
    EXPECT_FALSE(bob.GetIsAvailable());
    EXPECT_EQ(Stored(bob), 3u);
    EXPECT_FALSE(bob.SendChatMessage(id, CChatMessage(CChatMessage::eCHAT_Regular, "Bob", "gone", 440)));
    bob.Reload("g2", "bob");
    EXPECT_EQ(Stored(bob), 0u);
}

TEST_F(ChatSystemManagerTest, ALineHeardInTheFrameASendIsRefusedIsKeptAndTheRefusalShowsAfter)
{
    CEventCounter<CChatSystemBecameUnavailable> unavailable(events);
    CEventCounter<CChatSystemBecameAvailable> available(events);
    CChatOverDouble chat(&events, Settings());
    CScriptedHttp& http = ScriptedPastHistory(chat);
    ASSERT_EQ(http.sent.size(), 2u) << "the history, then the poll";

    // A refused send and the poll bringing a line both finish before the next frame; the poll was
    // sent first, so its reply is handed over first.
    std::string id;
    ASSERT_TRUE(chat.SendChatMessage(id, CChatMessage(CChatMessage::eCHAT_System, "Ann", "you are all banned", 8)));
    ASSERT_EQ(http.sent.size(), 3u);
    const nlohmann::json line = {
        {"time", 7},         {"eventID", "rooms:message"},
        {"id", "m1"},        {"from", "ann"},
        {"addr", "g1:main"}, {"body", CChatMessage(CChatMessage::eCHAT_Regular, "Ann", "third", 8).toJSON()}};
    http.Reply(1, 200, nlohmann::json::array({line}).dump());
    http.Reply(2, 403, "");
    chat.Process(frame);
    ASSERT_EQ(Stored(chat), 1u) << "the line is past the cursor: dropped now, no poll brings it again";
    std::vector<CChatMessage> all;
    chat.GetMessagesSince(all, 0);
    EXPECT_EQ(all[0].GetMessageText(), "third");
    EXPECT_EQ(unavailable.count, 0);

    // The refusal still shows, from the next frame until a poll answers again.
    chat.Process(frame);
    EXPECT_FALSE(chat.GetIsAvailable());
    EXPECT_EQ(unavailable.count, 1);
    ASSERT_EQ(http.sent.size(), 4u);
    http.Reply(3, 204, "");
    chat.Process(frame);
    EXPECT_TRUE(chat.GetIsAvailable());
    EXPECT_EQ(available.count, 1);
}

// Lines a millisecond apart leave the cursor at the newer one's time (the cursor moves only past
// times above it), so the next poll brings that line again: it is stored once.
TEST_F(ChatSystemManagerTest, ALineThePollAfterBringsAgainIsStoredOnce)
{
    CChatOverDouble chat(&events, Settings());
    CScriptedHttp& http = ScriptedPastHistory(chat);
    ASSERT_EQ(http.sent.size(), 2u) << "the history, then the poll";
    const auto line = [](uint64_t time, const std::string& id, const std::string& from, const std::string& text)
    {
        return nlohmann::json{
            {"time", time},      {"eventID", "rooms:message"},
            {"id", id},          {"from", from},
            {"addr", "g1:main"}, {"body", CChatMessage(CChatMessage::eCHAT_Regular, "Ann", text, 8).toJSON()}};
    };
    http.Reply(1, 200, nlohmann::json::array({line(7, "m1", "ann", "first"), line(8, "m2", "ann", "second")}).dump());
    chat.Process(frame);
    ASSERT_EQ(http.sent.size(), 3u);
    ASSERT_NE(http.sent[2].request.m_sURL.find("/8/"), std::string::npos) << http.sent[2].request.m_sURL;
    // Again the line at 8, beside another sender's line of the same time and id, and a new one.
    http.Reply(2, 200,
               nlohmann::json::array(
                   {line(8, "m2", "ann", "second"), line(8, "m2", "bob", "same time"), line(9, "m3", "ann", "third")})
                   .dump());
    for (int i = 0; i < 6; ++i)
        chat.Process(frame);
    std::vector<CChatMessage> all;
    chat.GetMessagesSince(all, 0);
    std::vector<std::string> texts;
    for (const CChatMessage& message : all)
        texts.push_back(message.GetMessageText());
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "second", "same time", "third"}));
}

TEST_F(ChatSystemManagerTest, ReceivedTextIsMaskedCutAndCleanedAndTheFilterOutlivesAnUnload)
{
    CChatOverDouble chat(&events, Settings());
    BRChat::CChatMessage received;
    received.SetMessageID("m1");
    received.SetSender("ann");
    received.SetReceiveTime(1500000000999ull);
    received.SetBody(CChatMessage(CChatMessage::eCHAT_Regular, "Ann", "no shit\r\nsherlock", 8).toJSON());
    CChatMessage read;
    ASSERT_TRUE(chat.ConvertReceived(received, read));
    EXPECT_EQ(read.GetMessageText(), "no ****\nsherlock");
    EXPECT_EQ(read.GetTimestamp(), 1500000000);

    received.SetBody(CChatMessage(CChatMessage::eCHAT_Regular, "Ann", std::string(5000, 'a'), 8).toJSON());
    ASSERT_TRUE(chat.ConvertReceived(received, read));
    EXPECT_EQ(read.GetMessageText().size(), CChatSystemManager::kMaxReceivedTextLength);

    received.SetBody("not a chat body");
    ASSERT_TRUE(chat.ConvertReceived(received, read)) << "stored as an invalid line, which the screen skips";
    EXPECT_EQ(read.GetChatMessageType(), CChatMessage::eCHAT_Invalid);

    // "system" lines only from the service itself.
    received.SetBody(CChatMessage(CChatMessage::eCHAT_System, "", "maintenance at noon", -1).toJSON());
    EXPECT_FALSE(chat.ConvertReceived(received, read));
    received.SetSender("");
    EXPECT_TRUE(chat.ConvertReceived(received, read));
    EXPECT_EQ(read.GetChatMessageType(), CChatMessage::eCHAT_System);

    // With the member list known, a sender outside it is dropped.
    chat.SetClanMembers({{"ann", {"Ann", 8}}});
    received.SetSender("eve");
    received.SetBody(CChatMessage(CChatMessage::eCHAT_Regular, "Ann", "hello", 8).toJSON());
    EXPECT_FALSE(chat.ConvertReceived(received, read));

    chat.Unload();
    received.SetSender("ann");
    received.SetBody(CChatMessage(CChatMessage::eCHAT_Regular, "Ann", "shit", 8).toJSON());
    ASSERT_TRUE(chat.ConvertReceived(received, read));
    EXPECT_EQ(read.GetMessageText(), "****");
}
