// The chat message box: colours by type and sender, the name, rank icon and time on the header
// line, and the box growing with its body.
#include "Game/Objects/Chat/ChatMessageDisplay.h"

#include <ctime>

#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
class ChatMessageDisplayTest : public PopupFixture
{
protected:
    // A received message from the sender at the time.
    static CChatMessage Received(CChatMessage::eChatMessageType type, const std::string& sender,
                                 const std::string& name, int32_t rank, uint64_t timeMS = 1500000000000ull)
    {
        CChatMessage message(type, "hello", "m1", sender, timeMS, false);
        message.SetSenderDisplayName(name);
        message.SetSenderRank(rank);
        return message;
    }
};

bool SameColour(const CRGBA& a, const CRGBA& b)
{
    return a == b;
}
} // namespace

TEST_F(ChatMessageDisplayTest, OwnAndOthersRegularMessagesHaveTheirBlues)
{
    CChatMessageDisplay own(Received(CChatMessage::eCHAT_Regular, "me", "Me", 8), textures.get(), fonts.get(), "me");
    CChatMessageDisplay other(Received(CChatMessage::eCHAT_Regular, "ann", "Ann", 8), textures.get(), fonts.get(),
                              "me");
    EXPECT_TRUE(own.IsOwn());
    EXPECT_FALSE(other.IsOwn());
    EXPECT_TRUE(SameColour(CChatMessageDisplay::ColourOf(CChatMessage::eCHAT_Regular, true), CRGBA(13, 131, 236, 255)));
    EXPECT_TRUE(
        SameColour(CChatMessageDisplay::ColourOf(CChatMessage::eCHAT_Regular, false), CRGBA(24, 116, 198, 255)));
    EXPECT_TRUE(
        SameColour(CChatMessageDisplay::ColourOf(CChatMessage::eCHAT_ReplayShare, true), CRGBA(13, 131, 236, 255)))
        << "a replay share is coloured as a regular message";
    EXPECT_TRUE(
        SameColour(CChatMessageDisplay::ColourOf(CChatMessage::eCHAT_AnnounceNegative, false), CRGBA(195, 55, 0, 255)));
    EXPECT_FLOAT_EQ(CChatMessageDisplay::SizeOf(CChatMessage::eCHAT_ReplayShare).y, 0.0f);
    EXPECT_FLOAT_EQ(own.GetBackground()->GetH(), 25.0f);
    EXPECT_TRUE(SameColour(own.GetBackground()->GetCornerColour(0), CRGBA(13, 131, 236, 255)));
    EXPECT_TRUE(SameColour(other.GetBackground()->GetCornerColour(0), CRGBA(24, 116, 198, 255)));
    own.DeleteChildren();
    other.DeleteChildren();
}

TEST_F(ChatMessageDisplayTest, OnlyMembersAndAboveShowARankIcon)
{
    const struct
    {
        int32_t rank;
        std::string icon;
    } cases[] = {
        {4, ""}, {-1, ""}, {7, ""}, {8, "clans_member_icon"}, {440, "clans_officer_icon"}, {1016, "clans_leader_icon"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CChatMessageDisplay::RankIconName(c.rank), c.icon) << c.rank;
        CChatMessageDisplay box(Received(CChatMessage::eCHAT_Regular, "ann", "Ann", c.rank), textures.get(),
                                fonts.get(), "me");
        EXPECT_EQ(box.GetRankIcon(), c.icon) << "the shipped sheet has the icon, rank " << c.rank;
        box.DeleteChildren();
    }
}

TEST_F(ChatMessageDisplayTest, TheHeaderShowsNameAndTimeByTypeAndSender)
{
    // Five past nine in the morning, local time.
    std::tm morning{};
    morning.tm_year = 2024 - 1900;
    morning.tm_mon = 2;
    morning.tm_mday = 3;
    morning.tm_hour = 9;
    morning.tm_min = 5;
    morning.tm_isdst = -1;
    const int64_t seconds = static_cast<int64_t>(std::mktime(&morning));
    EXPECT_EQ(CChatMessageDisplay::ClockText(seconds), "09:05");

    const uint64_t ms = static_cast<uint64_t>(seconds) * 1000;
    CChatMessageDisplay regular(Received(CChatMessage::eCHAT_Regular, "ann", "Ann", 8, ms), textures.get(), fonts.get(),
                                "me");
    ASSERT_NE(regular.GetNameText(), nullptr);
    EXPECT_EQ(regular.GetNameText()->GetText(), "Ann");
    ASSERT_NE(regular.GetTimeText(), nullptr);
    EXPECT_EQ(regular.GetTimeText()->GetText(), "09:05");

    CChatMessageDisplay special(Received(CChatMessage::eCHAT_SpecialUnlock, "ann", "Ann", 8), textures.get(),
                                fonts.get(), "me");
    EXPECT_EQ(special.GetNameText(), nullptr);
    EXPECT_NE(special.GetTimeText(), nullptr);

    CChatMessageDisplay system(Received(CChatMessage::eCHAT_System, "", "", -1), textures.get(), fonts.get(), "me");
    EXPECT_EQ(system.GetNameText(), nullptr);
    EXPECT_EQ(system.GetTimeText(), nullptr);

    CChatMessageDisplay anonymous(Received(CChatMessage::eCHAT_Regular, "", "Ghost", 1016), textures.get(), fonts.get(),
                                  "me");
    EXPECT_EQ(anonymous.GetNameText(), nullptr) << "no sender id, no name";
    EXPECT_EQ(anonymous.GetRankIcon(), "");
    for (CChatMessageDisplay* box : {&regular, &special, &system, &anonymous})
        box->DeleteChildren();
}

TEST_F(ChatMessageDisplayTest, ABodyGrowsTheBoxAndMovesTheHeaderToTheTop)
{
    CChatMessageDisplay box(Received(CChatMessage::eCHAT_Regular, "ann", "Ann", 8), textures.get(), fonts.get(), "me");
    box.AddText("one line of text", fonts.get());
    ASSERT_NE(box.GetBodyText(), nullptr);
    const float textHeight = box.GetBodyText()->GetH();
    ASSERT_GT(textHeight, 0.0f);
    EXPECT_FLOAT_EQ(box.GetH(), 25.0f + textHeight);
    EXPECT_FLOAT_EQ(box.GetBackground()->GetH(), 25.0f + textHeight);
    EXPECT_FLOAT_EQ(box.GetHeader()->GetY(), 7.5f - (25.0f + textHeight) / 2.0f);

    CChatMessageDisplay announce(Received(CChatMessage::eCHAT_AnnouncePositive, "ann", "Ann", 8), textures.get(),
                                 fonts.get(), "me");
    announce.AddInlineText("joined", fonts.get(), false);
    EXPECT_FLOAT_EQ(announce.GetH(), 25.0f + announce.GetBodyText()->GetH() - 15.0f);
    box.DeleteChildren();
    announce.DeleteChildren();
}
