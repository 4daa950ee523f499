// test-labels: threads
// A gift the services send reaches the player through the local services double: the gifting
// manager files it in the profile, the menu asks for "GiftScreen" while it waits, and the popup
// shows it and grants it once; after a restart it is neither shown nor granted again.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Managers/GiftingManager.h"
#include "Game/Screens/Generic/Menu/Gift/GiftScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuGifts.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Screens/Screens.h"
#include "tests/Game/Objects/Profile/ProfileServicesWorld.h"

namespace
{
class GiftScreenDoubleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(online.Start());
        ASSERT_TRUE(online.SignIn());
        Profile()->Validate();
        // Gifts sent from now on are the player's.
        Profile()->PubSubStamps[CGiftingManager::kChannel] = 1;
        gifting.m_pGamePointers = online.bag.get();
        screens = std::make_unique<CScreenManager>(online.bag.get());
        menu = new CQuibsBaseScreen("Menu", online.bag.get());
        screens->Load(menu, nullptr, 0, 0);
    }
    void TearDown() override
    {
        screens.reset();
        CMainMenuGifts::ResetForTests();
    }

    CPlayerProfileV1* Profile() { return online.Profile(); }

    bool SendGift(int medallions)
    {
        httplib::Client client("127.0.0.1", online.services.HttpPort());
        const nlohmann::json gift = {{"holder", online.UserID()},
                                     {"message", "A present from us"},
                                     {"currencies", {{{"name", "Medallions"}, {"value", medallions}}}}};
        auto posted = client.Post("/_double/gift/send", gift.dump(), "application/json");
        return posted && posted->status == 200;
    }
    // The gifting manager's poll, as the menu runs it.
    bool PollUntilAGiftWaits()
    {
        SGameTime time;
        time.tWallClock = std::time(nullptr);
        gifting.Process(time);
        return online.RunUntil([this] { return !Profile()->BRGifts.empty(); });
    }
    CGiftScreen* OpenTheGiftScreen()
    {
        CQuibsBaseScreen* screen = GetScreenForParadigm("GiftScreen", UIParadigm_Tablet, online.bag.get());
        auto* gift = dynamic_cast<CGiftScreen*>(screen);
        if (gift)
            menu->Load(gift, nullptr, -10, 0);
        return gift;
    }
    static void Collect(CGiftScreen* popup)
    {
        CSpriteButton button(nullptr, "AlertOk", CVec2(), nullptr, false);
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        popup->ButtonPressed(&button, click);
    }
    int AsksForTheGiftScreen()
    {
        CEventRecorder<COpenMenuPopupEvent> asked(*online.Events());
        CMainMenuGifts(online.bag.get()).ProcessInbox(false);
        int count = 0;
        for (const COpenMenuPopupEvent& event : asked.seen)
            count += event.sScreenName == "GiftScreen" ? 1 : 0;
        return count;
    }

    CProfileServicesWorld online;
    CGiftingManager gifting;
    std::unique_ptr<CScreenManager> screens;
    CQuibsBaseScreen* menu = nullptr; // owned by the screen manager
};
} // namespace

TEST_F(GiftScreenDoubleTest, AGiftIsShownOnceAndGrantedOnceAcrossARestart)
{
    const uint64_t before = Profile()->Medallions;
    ASSERT_TRUE(SendGift(250));
    ASSERT_TRUE(PollUntilAGiftWaits());
    ASSERT_EQ(Profile()->BRGifts.size(), 1u);
    EXPECT_EQ(AsksForTheGiftScreen(), 1) << "the menu is asked for the popup while a gift waits";

    CGiftScreen* popup = OpenTheGiftScreen();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetMessageText(), nullptr);
    EXPECT_NE(popup->GetMessageText()->GetText().find("250 MEDALLIONS"), std::string::npos)
        << popup->GetMessageText()->GetText();
    EXPECT_EQ(Profile()->Medallions, before) << "nothing is granted before the player takes it";

    // Taken: granted once, however often the button is pressed.
    Collect(popup);
    Collect(popup);
    EXPECT_EQ(Profile()->Medallions, before + 250);
    EXPECT_TRUE(Profile()->BRGifts.empty());
    EXPECT_EQ(AsksForTheGiftScreen(), 0);

    // A restart reads the save: the grant is there and the gift is gone.
    Profile()->InternalReset();
    ASSERT_TRUE(Profile()->Load(online.world.m_pFileIO.get(), true));
    EXPECT_EQ(Profile()->Medallions, before + 250);
    EXPECT_TRUE(Profile()->BRGifts.empty());
    EXPECT_EQ(AsksForTheGiftScreen(), 0);
    // The channel's next read brings the same gift no more.
    gifting.m_iLastPollTime = 0;
    SGameTime time;
    time.tWallClock = std::time(nullptr);
    gifting.Process(time);
    ASSERT_TRUE(online.RunUntil([this] { return !gifting.IsReadInFlight(); }));
    EXPECT_TRUE(Profile()->BRGifts.empty());
}

TEST_F(GiftScreenDoubleTest, AGiftWhoseIdentifierIsNotItsDigestIsRemovedWithoutAGrant)
{
    const uint64_t before = Profile()->Medallions;
    ASSERT_TRUE(SendGift(250));
    ASSERT_TRUE(PollUntilAGiftWaits());
    Profile()->BRGifts.front().m_medallions = 90000; // edited in the file
    CGiftScreen* popup = OpenTheGiftScreen();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->AcceptGift());
    EXPECT_EQ(Profile()->Medallions, before);
    EXPECT_TRUE(Profile()->BRGifts.empty());
}
