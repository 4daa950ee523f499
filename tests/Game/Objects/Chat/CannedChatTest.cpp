// The canned chat: the choice panel's fan and pack switcher, the bubbles, the relays that route a
// pick and a received message, and "CannedChatScreen" over a match.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Game/Events/CannedChatMessageEvent.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Objects/Chat/CannedChatChoices.h"
#include "Game/Objects/Chat/CannedChatMessageDisplay.h"
#include "Game/Objects/Chat/CannedChatMessageRelay.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Screens/Generic/Chat/CannedChatScreen.h"
#include "tests/Game/Objects/Chat/ChatPackFixture.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"
#include "tests/Support/EventRecorder.h"

namespace
{
// The pack and the message of a pick the panel sends.
std::pair<uint32_t, uint32_t> PickedPackAndMessage(const CCannedChatMessageEvent& event)
{
    return {event.m_Pack, event.m_Message};
}

std::vector<std::string> ButtonNames(const CCannedChatChoices& choices)
{
    std::vector<std::string> names;
    for (const CBaseButton* button : choices.GetMessageButtons())
        names.push_back(button->GetName());
    return names;
}

void PressChatButton(CCannedChatChoices& choices, CBaseButton* button)
{
    SButtonCB cb;
    choices.ButtonPressed(button, cb);
}

// Opens the fan as a press on the icon does, with the pops run to their end.
void OpenFan(CCannedChatChoices& choices)
{
    choices.GetIconPopper()->SetPoppingState(POPPED_IN);
    PressChatButton(choices, choices.GetIconButton());
    choices.GetChoicesPopper()->SetPoppingState(POPPED_IN);
}

class CannedChatTest : public ::testing::Test
{
protected:
    CannedChatTest()
    {
        LoadTestChatPacks(packs);
        world.bag.m_pCannedChatDataList = &packs;
    }
    ~CannedChatTest() override { world.bag.m_pCannedChatDataList = nullptr; }

    CGameScreenWorld world;
    CCannedChatDataList packs;
};
} // namespace

TEST_F(CannedChatTest, TheFanOffersAtMostFivePhrasesAndFiveFacesOfTheLocation)
{
    struct SCase
    {
        ECannedChatLocation::Enum location;
        std::vector<std::string> buttons;
    };
    const SCase cases[] = {
        // Seven phrases are offered in a match: the sixth and seventh are left out; the face has slots of its own.
        {ECannedChatLocation::Game, {"Message_0", "Message_1", "Message_2", "Message_3", "Message_5", "Message_9"}},
        {ECannedChatLocation::Rematch, {"Message_0", "Message_1", "Message_5", "Message_8"}},
        {ECannedChatLocation::Lobby, {"Message_0", "Message_1", "Message_4"}},
    };
    for (const SCase& row : cases)
    {
        CCannedChatChoices choices(&world.bag, row.location, false, true);
        EXPECT_EQ(ButtonNames(choices), row.buttons) << "location " << row.location;
        EXPECT_FALSE(choices.IsOpen()) << "the fan starts hidden";
    }
}

TEST_F(CannedChatTest, APickIsSentOnceCountedAndClosesTheFan)
{
    CEventRecorder<CCannedChatMessageEvent, std::pair<uint32_t, uint32_t>> counter{&world.events, PickedPackAndMessage};
    CCannedChatChoices choices(&world.bag, ECannedChatLocation::Game, false, true);
    const uint32_t usesBefore = world.profile.CannedChatEmoteUse;

    // Before the fan stands open a message button does nothing.
    PressChatButton(choices, choices.GetMessageButtons()[2]);
    EXPECT_TRUE(counter.seen.empty());

    OpenFan(choices);
    EXPECT_TRUE(choices.IsOpen());
    PressChatButton(choices, choices.GetMessageButtons()[2]);
    ASSERT_EQ(counter.seen.size(), 1u);
    EXPECT_EQ(counter.seen[0], std::make_pair(0u, 2u));
    EXPECT_EQ(world.profile.CannedChatEmoteUse, usesBefore + 1);
    EXPECT_EQ(choices.GetChoicesPopper()->GetPoppingState(), POPPING_OUT);
    EXPECT_EQ(choices.GetIconPopper()->GetPoppingState(), POPPING_OUT) << "the icon steps away after a pick";

    // Two seconds later the icon is back.
    SGameTime time;
    time.fDeltaTime = 2.1f;
    choices.Process(time);
    EXPECT_EQ(choices.GetIconPopper()->GetPoppingState(), POPPING_IN);
}

TEST_F(CannedChatTest, TheFanClosesByTheBackKeyTheIconAndAfterFiveSeconds)
{
    CCannedChatChoices choices(&world.bag, ECannedChatLocation::Game, false, true);
    EXPECT_FALSE(choices.Close()) << "nothing to close";

    OpenFan(choices);
    EXPECT_TRUE(choices.Close());
    EXPECT_FALSE(choices.Close()) << "already closing";

    choices.GetChoicesPopper()->SetPoppingState(POPPED_OUT);
    OpenFan(choices);
    PressChatButton(choices, choices.GetIconButton());
    EXPECT_EQ(choices.GetChoicesPopper()->GetPoppingState(), POPPING_OUT) << "a second press on the icon";

    choices.GetChoicesPopper()->SetPoppingState(POPPED_OUT);
    OpenFan(choices);
    SGameTime time;
    time.fDeltaTime = 4.9f;
    choices.Process(time);
    EXPECT_EQ(choices.GetChoicesPopper()->GetPoppingState(), POPPED_IN);
    time.fDeltaTime = 0.2f;
    choices.Process(time);
    EXPECT_EQ(choices.GetChoicesPopper()->GetPoppingState(), POPPING_OUT) << "closed after five seconds";
}

TEST_F(CannedChatTest, DisablingHidesTheIconClosesTheFanAndStopsInput)
{
    CCannedChatChoices choices(&world.bag, ECannedChatLocation::Rematch, true, false);
    EXPECT_EQ(choices.GetIconPopper()->GetPoppingState(), POPPED_OUT) << "built disabled";
    choices.SetEnabled(true);
    EXPECT_EQ(choices.GetIconPopper()->GetPoppingState(), POPPING_IN);
    OpenFan(choices);
    choices.SetEnabled(false);
    EXPECT_FALSE(choices.IsEnabled());
    EXPECT_EQ(choices.GetChoicesPopper()->GetPoppingState(), POPPING_OUT);
    EXPECT_EQ(choices.GetIconPopper()->GetPoppingState(), POPPING_OUT);
}

TEST_F(CannedChatTest, ThePackSwitcherWrapsThroughTheOwnedPacks)
{
    world.profile.ChatPacks = {0, 1};
    CCannedChatChoices choices(&world.bag, ECannedChatLocation::Game, false, true);
    OpenFan(choices);
    CBaseButton* next = nullptr;
    CBaseButton* previous = nullptr;
    for (CBaseButton* button : choices.GetButtons())
    {
        if (button->GetName() == "Set_Next")
            next = button;
        if (button->GetName() == "Set_Prev")
            previous = button;
    }
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);

    PressChatButton(choices, next);
    EXPECT_EQ(choices.GetPackPosition(), 1);
    EXPECT_EQ(ButtonNames(choices), std::vector<std::string>{"Message_0"}) << "the second pack's one phrase";
    choices.GetChoicesPopper()->SetPoppingState(POPPED_IN);
    PressChatButton(choices, next);
    EXPECT_EQ(choices.GetPackPosition(), 0) << "past the last pack comes the first";
    choices.GetChoicesPopper()->SetPoppingState(POPPED_IN);
    PressChatButton(choices, previous);
    EXPECT_EQ(choices.GetPackPosition(), 1) << "before the first comes the last";

    // A pick names the pack on show.
    CEventRecorder<CCannedChatMessageEvent, std::pair<uint32_t, uint32_t>> counter{&world.events, PickedPackAndMessage};
    choices.GetChoicesPopper()->SetPoppingState(POPPED_IN);
    PressChatButton(choices, choices.GetMessageButtons()[0]);
    ASSERT_EQ(counter.seen.size(), 1u);
    EXPECT_EQ(counter.seen[0], std::make_pair(1u, 0u));
}

TEST_F(CannedChatTest, ABubbleShowsFiveSecondsAndNothingForAnUnknownMessageOrWhileDisabled)
{
    CCannedChatMessageDisplay display(&world.bag, false, false);
    display.ShowMessage(0, 3);
    EXPECT_TRUE(display.IsShowing());
    EXPECT_EQ(display.GetShownText(), "Whoops!");

    SGameTime time;
    time.fDeltaTime = 4.9f;
    display.Process(time);
    EXPECT_TRUE(display.IsShowing());
    time.fDeltaTime = 0.2f;
    display.Process(time);
    EXPECT_FALSE(display.IsShowing());

    CCannedChatMessageDisplay other(&world.bag, true, true);
    other.ShowMessage(7, 0); // a pack this client lacks: asserted, nothing shown
    EXPECT_FALSE(other.IsShowing());
    other.SetEnabled(false);
    other.ShowMessage(0, 0);
    EXPECT_FALSE(other.IsShowing());
}

namespace
{
class CRecordingChatDelegate : public CCannedChatMessageRelayDelegate
{
public:
    void ShowMessage(unsigned displayIndex, unsigned packIndex, unsigned messageIndex) override
    {
        shown.push_back({displayIndex, packIndex, messageIndex});
    }
    std::vector<std::array<unsigned, 3>> shown;
};
} // namespace

TEST(CannedChatRelay, APickShowsOnItsOwnDisplayAndAReceivedMessageOnTheOther)
{
    CEventManager events;
    CRecordingChatDelegate delegate;
    {
        CCannedChatMessageRelay relay(&events, &delegate, 1);
        CEventManager::SendEvent(&events, std::make_unique<CCannedChatMessageEvent>(2, 4));
        SCannedChatMessage payload;
        payload.pack = 3;
        payload.message = 5;
        CEventManager::SendEvent(&events, std::make_unique<CGameNetworkEvent<eNET_CannedChatMessage>>(&payload));
    }
    // Gone with the relay: nothing more arrives.
    CEventManager::SendEvent(&events, std::make_unique<CCannedChatMessageEvent>(9, 9));
    const std::vector<std::array<unsigned, 3>> expected = {{1, 2, 4}, {0, 3, 5}};
    EXPECT_EQ(delegate.shown, expected);
}

namespace
{
class CannedChatScreenTest : public CannedChatTest
{
protected:
    ~CannedChatScreenTest() override { delete screen; }

    CCannedChatScreen* Open(int localIndex)
    {
        screen =
            dynamic_cast<CCannedChatScreen*>(GetScreenForParadigm("CannedChatScreen", UIParadigm_Tablet, &world.bag));
        EXPECT_NE(screen, nullptr) << "\"CannedChatScreen\" is not in the screen list";
        if (screen == nullptr)
            return nullptr;
        screen->CopyFrom(world.bag);
        SCannedChatScreenData data;
        data.localIndex = localIndex;
        data.eventManagers = {&world.events, &remoteEvents};
        screen->Init(&data);
        return screen;
    }

    CEventManager remoteEvents;
    CCannedChatScreen* screen = nullptr;
};
} // namespace

TEST_F(CannedChatScreenTest, TheLocalPickShowsAndGoesToTheOpponentWhileTheOpponentsMessageOnlyShows)
{
    CCannedChatScreen* chat = Open(0);
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(chat->GetChoices(), nullptr);

    // The local player's pick, on the game's events.
    CEventManager::SendEvent(&world.events, std::make_unique<CCannedChatMessageEvent>(0, 1));
    EXPECT_EQ(chat->GetDisplay(0)->GetShownText(), "Thanks!");
    const auto sent = world.Sent<SCannedChatMessage>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].pack, 0u);
    EXPECT_EQ(sent[0].message, 1u);

    // The opponent's message, as it arrives on the game's events and as the opponent's side
    // raises it on its own.
    SCannedChatMessage payload;
    payload.pack = 0;
    payload.message = 3;
    CEventManager::SendEvent(&world.events, std::make_unique<CGameNetworkEvent<eNET_CannedChatMessage>>(&payload));
    EXPECT_EQ(chat->GetDisplay(1)->GetShownText(), "Whoops!");
    CEventManager::SendEvent(&remoteEvents, std::make_unique<CCannedChatMessageEvent>(0, 5));
    EXPECT_EQ(chat->GetDisplay(1)->GetShownText(), "Well played!");
    EXPECT_EQ(world.Sent<SCannedChatMessage>().size(), 1u) << "nothing of the opponent's goes back";
}

TEST_F(CannedChatScreenTest, ASpectatorGetsNoPanelAndSendsNothing)
{
    CCannedChatScreen* chat = Open(-1);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->GetChoices(), nullptr);
    EXPECT_FALSE(chat->HandleBackButton());
    CEventManager::SendEvent(&remoteEvents, std::make_unique<CCannedChatMessageEvent>(0, 0));
    EXPECT_EQ(chat->GetDisplay(1)->GetShownText(), "Hello!");
    EXPECT_TRUE(world.Sent<SCannedChatMessage>().empty());
}

TEST_F(CannedChatScreenTest, TheBackKeyClosesAnOpenPanel)
{
    CCannedChatScreen* chat = Open(1);
    ASSERT_NE(chat, nullptr);
    EXPECT_FALSE(chat->HandleBackButton());
    OpenFan(*chat->GetChoices());
    EXPECT_TRUE(chat->IsShowingOptions());
    EXPECT_TRUE(chat->HandleBackButton());
}

TEST_F(CannedChatTest, APickNamesTheOwnedPacksIndexNotItsPlaceInTheSwitcher)
{
    // The player's packs in the order they were won: the first place shows pack 1.
    world.profile.ChatPacks = {1, 0};
    CCannedChatChoices choices(&world.bag, ECannedChatLocation::Game, false, true);
    OpenFan(choices);
    EXPECT_EQ(choices.GetPackPosition(), 0);
    EXPECT_EQ(ButtonNames(choices), std::vector<std::string>{"Message_0"}) << "the second pack's one phrase";

    CEventRecorder<CCannedChatMessageEvent, std::pair<uint32_t, uint32_t>> counter{&world.events, PickedPackAndMessage};
    PressChatButton(choices, choices.GetMessageButtons()[0]);
    ASSERT_EQ(counter.seen.size(), 1u);
    EXPECT_EQ(counter.seen[0], std::make_pair(1u, 0u));
}
