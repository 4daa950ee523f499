// The clan chat page over the shipped layouts without a window: sides by sender, date dividers by
// local day, names from the member list, the record invalidated by anything but typed lines, and
// an edit bar that sends nothing into a closed chat.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/UserInterface/VariableUIList.h"
#include "Game/Objects/Chat/ChatMessage.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildChatScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/LocalGuildEvents.h"
#include "tests/Game/Screens/Generic/Menu/Guilds/GuildHubFixture.h"
#include "tests/Support/EventCounter.h"

namespace
{
class GuildChatScreenTest : public GuildHubTest::GuildHubFixture
{
protected:
    void SetUp() override
    {
        GuildHubFixture::SetUp();
        clan = GuildHubTest::Clan("g1", "Keepers", NGuild::EStatus::OPEN);
        clan.mMembers["ann"] = GuildHubTest::Member("ann", "Ann", NGuild::EPermissions::MEMBER);
        clan.mMembers["bob"] = GuildHubTest::Member("bob", "Bob", NGuild::EPermissions::OFFICER);
        box.SetWH(CVec2(360.0f, 200.0f));
        inset.SetWH(CVec2(360.0f, 30.0f));
    }

    CGuildChatScreen* OpenChat()
    {
        auto* screen = new CGuildChatScreen(bag.get());
        SGuildInfoSubScreenData data(clan, &root, &box, &inset, {}, ScreenPointMap());
        menu->Load(screen, &data, -10, 0);
        return screen;
    }

    // A message as the chat client hands it on: no name, rank -1, right side.
    void Receive(CChatMessage::eChatMessageType type, const std::string& sender, const std::string& text,
                 uint64_t timeMS)
    {
        chat->AddReceivedMessage(CChatMessage(type, text, "m" + std::to_string(++ids), sender, timeMS, false));
    }

    void Step(CGuildChatScreen* screen)
    {
        SGameTime time;
        time.fDeltaTime = 0.016f;
        screen->Process(time);
    }

    NGuild::SGuildInfo clan;
    CBasePositionableObject root;
    CBasePositionableObject box;
    CBasePositionableObject inset;
    int ids = 0;
    // Noon of one day, in milliseconds, and the length of a day.
    static constexpr uint64_t kNoon = 1700049600000ull;
    static constexpr uint64_t kDay = 86400000ull;
};
} // namespace

TEST_F(GuildChatScreenTest, MessagesFromAAThenBThenATakeRightRightLeftRight)
{
    CGuildChatScreen* screen = OpenChat();
    Receive(CChatMessage::eCHAT_Regular, "ann", "one", kNoon);
    Receive(CChatMessage::eCHAT_Regular, "ann", "two", kNoon + 1000);
    Receive(CChatMessage::eCHAT_Regular, "bob", "three", kNoon + 2000);
    Receive(CChatMessage::eCHAT_Regular, "ann", "four", kNoon + 3000);
    Step(screen);
    const std::vector<CChatMessage>& shown = screen->GetShownMessages();
    ASSERT_EQ(shown.size(), 4u);
    const bool left[] = {false, false, true, false};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(shown[i].GetIsLeftOffset(), left[i]) << i;
    // Messages seen are not shown again.
    Step(screen);
    EXPECT_EQ(screen->GetShownMessages().size(), 4u);
}

TEST_F(GuildChatScreenTest, ADividerComesFirstAndOnlyWhereTheLocalDayChanges)
{
    CGuildChatScreen* screen = OpenChat();
    Receive(CChatMessage::eCHAT_Regular, "ann", "one", kNoon);
    Receive(CChatMessage::eCHAT_Regular, "bob", "same day", kNoon + 60000);
    Receive(CChatMessage::eCHAT_Regular, "ann", "next day", kNoon + kDay);
    Step(screen);
    using R = CGuildChatScreen::ERow;
    EXPECT_EQ(screen->GetRows(), (std::vector<R>{R::Divider, R::Message, R::Message, R::Divider, R::Message}));
    EXPECT_EQ(screen->GetList()->GetItems().size(), 5u);
}

TEST_F(GuildChatScreenTest, ATypedLineWithoutANameTakesTheMembersOrSomeone)
{
    CGuildChatScreen* screen = OpenChat();
    Receive(CChatMessage::eCHAT_Regular, "bob", "hi", kNoon);
    Receive(CChatMessage::eCHAT_Regular, "gone", "bye", kNoon + 1000);
    Receive(CChatMessage::eCHAT_AnnounceNeutral, "gone", "left", kNoon + 2000);
    Step(screen);
    const std::vector<CChatMessage>& shown = screen->GetShownMessages();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].GetSenderDisplayName(), "Bob");
    EXPECT_EQ(shown[0].GetRank(), NGuild::EPermissions::OFFICER);
    EXPECT_EQ(shown[1].GetSenderDisplayName(), "Someone");
    EXPECT_EQ(shown[1].GetRank(), -1);
    EXPECT_EQ(shown[2].GetSenderDisplayName(), "") << "only typed lines are named";
}

TEST_F(GuildChatScreenTest, OnlyAFrameWithMoreThanTypedLinesInvalidatesTheClan)
{
    CEventCounter<NGuild::CLocalGuildInfoInvalidatedEvent> heard;
    heard.Subscribe(events);
    CGuildChatScreen* screen = OpenChat();
    Receive(CChatMessage::eCHAT_Regular, "ann", "one", kNoon);
    Receive(CChatMessage::eCHAT_Regular, "bob", "two", kNoon + 1000);
    Step(screen);
    events->ProcessQueue();
    EXPECT_EQ(heard.count, 0);

    Receive(CChatMessage::eCHAT_Regular, "ann", "three", kNoon + 2000);
    Receive(CChatMessage::eCHAT_AnnouncePositive, "bob", "joined", kNoon + 3000);
    Step(screen);
    events->ProcessQueue();
    EXPECT_EQ(heard.count, 1);
    // Unknown types are neither shown nor counted.
    Receive(CChatMessage::eCHAT_Invalid, "bob", "?", kNoon + 4000);
    Step(screen);
    events->ProcessQueue();
    EXPECT_EQ(heard.count, 1);
    EXPECT_EQ(screen->GetShownMessages().size(), 4u);
    heard.Unsubscribe(events);
}

TEST_F(GuildChatScreenTest, TheEditBarShowsThePlaceholderForBlanksAndSendsNothingIntoAClosedChat)
{
    CGuildChatScreen* screen = OpenChat();
    ASSERT_NE(screen->GetEditTextObject(), nullptr);
    EXPECT_EQ(screen->GetEditTextObject()->GetText(), "Enter message...");
    screen->TextInput("   ");
    EXPECT_EQ(screen->GetEditTextObject()->GetText(), "Enter message...");
    screen->TextInput("hello");
    EXPECT_EQ(screen->GetEditTextObject()->GetText(), "hello");
    // The chat has no room open: nothing goes out and the text stays.
    screen->TextInputAccept();
    EXPECT_TRUE(chat->sent.empty());
    EXPECT_EQ(screen->GetEditText(), "hello");
    EXPECT_TRUE(screen->IsEditEnabled());
}

TEST_F(GuildChatScreenTest, TheChatBlocksTheBackKeyWhileTypingAndNeedsMembership)
{
    CGuildChatScreen* screen = OpenChat();
    EXPECT_EQ(screen->GetRequiredPermissions(), 8);
    const std::vector<std::string> blocking = screen->GetBackBlockingSubScreens();
    EXPECT_EQ(std::count(blocking.begin(), blocking.end(), "TextInputScreen"), 2);
}
