// The clan chat message's JSON body and its two ways of being built.
#include <gtest/gtest.h>

#include <string>

#include "Game/Objects/Chat/ChatMessage.h"

TEST(ChatMessageTest, AnOutgoingMessageIsOneCompactLineInKeyOrder)
{
    const CChatMessage message(CChatMessage::eCHAT_Regular, "Ann", "hi", 8);
    EXPECT_EQ(message.toJSON(), "{\"name\":\"Ann\",\"rank\":8,\"text\":\"hi\",\"type\":\"regular\"}\n");
    EXPECT_EQ(message.GetMessageID(), "");
    EXPECT_EQ(message.GetBRID(), "");
    EXPECT_EQ(message.GetTimestampMS(), 0u);
}

TEST(ChatMessageTest, EveryTypeIsWrittenAndReadByItsName)
{
    const struct
    {
        CChatMessage::eChatMessageType type;
        const char* name;
    } cases[] = {
        {CChatMessage::eCHAT_Invalid, "invalid"},
        {CChatMessage::eCHAT_Regular, "regular"},
        {CChatMessage::eCHAT_AnnouncePositive, "positive_announce"},
        {CChatMessage::eCHAT_AnnounceNeutral, "neutral_announce"},
        {CChatMessage::eCHAT_AnnounceNegative, "negative_announce"},
        {CChatMessage::eCHAT_BasicUnlock, "basic_unlock"},
        {CChatMessage::eCHAT_SpecialUnlock, "special_unlock"},
        {CChatMessage::eCHAT_ReplayShare, "lmo_replay"},
        {CChatMessage::eCHAT_System, "system"},
    };
    for (const auto& c : cases)
    {
        const std::string body = CChatMessage(c.type, "n", "t", 1).toJSON();
        EXPECT_NE(body.find(std::string("\"type\":\"") + c.name + "\""), std::string::npos) << body;
        CChatMessage read;
        ASSERT_TRUE(read.fromJSON(body)) << body;
        EXPECT_EQ(read.GetChatMessageType(), c.type) << c.name;
    }
}

TEST(ChatMessageTest, ABodyReadsWithDefaultsAndABadOneChangesNothing)
{
    CChatMessage plain;
    ASSERT_TRUE(plain.fromJSON(R"({"type":"regular","text":"hello"})"));
    EXPECT_EQ(plain.GetChatMessageType(), CChatMessage::eCHAT_Regular);
    EXPECT_EQ(plain.GetMessageText(), "hello");
    EXPECT_EQ(plain.GetSenderDisplayName(), "");
    EXPECT_EQ(plain.GetRank(), -1);

    CChatMessage unknown(CChatMessage::eCHAT_Regular, "x", "y", 3);
    EXPECT_TRUE(unknown.fromJSON(R"({"type":"shout","text":"kept"})"));
    EXPECT_EQ(unknown.GetChatMessageType(), CChatMessage::eCHAT_Invalid);
    EXPECT_EQ(unknown.GetMessageText(), "kept");

    // A received message whose body is none keeps its envelope and stays invalid and empty.
    CChatMessage received(CChatMessage::eCHAT_Invalid, "", "m1", "u1", 1500000000999ull, false);
    for (const char* bad : {"not json", R"({"type":3,"text":"x"})", R"({"type":"regular","rank":"8"})",
                            R"({"type":"regular","text":["a"]})", "[1,2]"})
    {
        EXPECT_FALSE(received.fromJSON(bad)) << bad;
        EXPECT_EQ(received.GetChatMessageType(), CChatMessage::eCHAT_Invalid) << bad;
        EXPECT_EQ(received.GetMessageText(), "") << bad;
    }
    EXPECT_EQ(received.GetMessageID(), "m1");
    EXPECT_EQ(received.GetBRID(), "u1");
    EXPECT_EQ(received.GetTimestampMS(), 1500000000999ull);
    EXPECT_EQ(received.GetTimestamp(), 1500000000) << "whole seconds, rounded down";
}
