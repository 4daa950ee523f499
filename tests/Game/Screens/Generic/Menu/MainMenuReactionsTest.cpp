// The main menu's reactions: the earn-energy button, the new-items badge, the cloud button
// without a network, invitation errors, product links and store data handed to sub-screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Events/HideEarnEnergyEvent.h"
#include "Game/Events/ShowEarnEnergyEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Platform/NotificationManager.h"
#include "Game/Events/MoveToMainMenuEvent.h"
#include "Game/Events/NewItemsNotificationUpdated.h"
#include "Game/Events/NewsSeen.h"
#include "Game/Events/OpenClanChatEvent.h"
#include "Game/Events/SKUFieldUpdatedEvent.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Events/RequestSaveEvent.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Objects/Profile/ProfileSettings.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/InputBlockScreen.h"
#include "Game/Screens/Generic/Menu/InviteErrorText.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Settings/SettingsScreen.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/EventCounter.h"

namespace
{
// Counts the earn-energy requests the menu sends.
class CEarnEnergyCounter : public CObserver<CShowEarnEnergyEvent>, public CObserver<CHideEarnEnergyEvent>
{
public:
    explicit CEarnEnergyCounter(CEventManager* events)
    {
        CObserver<CShowEarnEnergyEvent>::Subscribe(events);
        CObserver<CHideEarnEnergyEvent>::Subscribe(events);
    }
    void HandleEvent(CShowEarnEnergyEvent* /*event*/, bool& /*handled*/) override { ++shows; }
    void HandleEvent(CHideEarnEnergyEvent* /*event*/, bool& /*handled*/) override { ++hides; }
    int shows = 0;
    int hides = 0;
};

class MainMenuReactionsTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        Start();
        menu = new CMainMenuScreen(Bag());
        game->m_pScreenManager->Load(menu, new SMainMenuScreenData(), 0.0f, SCREEN_FLAG_REPLACE_CHILDREN);
    }
    CGameSystemPointers* Bag() const { return game->GetGamePointers(); }
    CPlayerProfileV1* Profile() const { return Bag()->m_pPlayerProfile; }

    CMainMenuScreen* menu = nullptr;
};
} // namespace

TEST_F(MainMenuReactionsTest, EnergyOfFourShowsTheEarnButtonFiveHidesItAndOnlyInTheIdleMenu)
{
    CEarnEnergyCounter counter(Bag()->m_pEventManager);
    struct SCase
    {
        uint64_t energy;
        CMainMenuScreen::eState state;
        int shows;
        int hides;
    };
    const SCase cases[] = {
        {4, CMainMenuScreen::eMM_Idle, 1, 0},
        {5, CMainMenuScreen::eMM_Idle, 0, 1},
        {0, CMainMenuScreen::eMM_Idle, 1, 0},
        {4, CMainMenuScreen::eMM_SubMenu, 0, 0},
    };
    for (const SCase& c : cases)
    {
        menu->ForceState(c.state);
        Profile()->m_uEnergy = c.energy;
        counter.shows = counter.hides = 0;
        CEnergyUpdated event(c.energy);
        bool handled = false;
        menu->HandleEvent(&event, handled);
        EXPECT_EQ(counter.shows, c.shows) << c.energy << " in state " << c.state;
        EXPECT_EQ(counter.hides, c.hides) << c.energy << " in state " << c.state;
    }
}

TEST_F(MainMenuReactionsTest, TheNewItemsBadgeCountsAndHidesWithItsLastCount)
{
    Profile()->New.clear();
    Profile()->NewFeatures.clear();
    ASSERT_FALSE(Profile()->HasNewItemsToView());
    menu->UpdateTowersQuibsNewItems();
    EXPECT_EQ(menu->GetNewItemsBadge(), nullptr) << "made only when needed";

    for (int32_t tower = 0; tower < 12; ++tower)
        Profile()->AddNewItemToSee("Towers", tower);
    ASSERT_EQ(Profile()->GetNewItemsToViewCount(), 12u);
    menu->UpdateTowersQuibsNewItems();
    ASSERT_NE(menu->GetNewItemsBadge(), nullptr);
    ASSERT_NE(menu->GetNewItemsText(), nullptr);
    EXPECT_TRUE(menu->GetNewItemsBadge()->m_bVisible);
    EXPECT_EQ(menu->GetNewItemsText()->GetText(), "12");

    for (int32_t tower = 0; tower < 12; ++tower)
        Profile()->SeenNewItem("Towers", tower);
    menu->UpdateTowersQuibsNewItems();
    EXPECT_FALSE(menu->GetNewItemsBadge()->m_bVisible);
    EXPECT_EQ(menu->GetNewItemsText()->GetText(), "12");
}

TEST_F(MainMenuReactionsTest, TheCloudButtonWithoutANetworkSaysNotConnected)
{
    game->ConnectivityChanged(REACH_NOT_REACHABLE);
    menu->ForceState(CMainMenuScreen::eMM_Idle);
    menu->HandleButton("CloudConnect", "");
    auto* alert = game->m_pScreenManager->GetScreenRecursive<CAlertScreen>("AlertScreen");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->GetParent(), game->m_pScreenManager);
    EXPECT_FLOAT_EQ(alert->GetDepth(), -10.0f);
    EXPECT_EQ(game->m_pScreenManager->GetScreenRecursive("BRLoginInputBlockingScreen"), nullptr);
}

TEST_F(MainMenuReactionsTest, InvitationErrorsPickTheirTextsAndQueueOneAlert)
{
    struct SCase
    {
        int error;
        uint32_t text;
    };
    const SCase cases[] = {{2, 362}, {1, 363}, {0, 363}, {5, 0}, {-1, 0}};
    for (const SCase& c : cases)
        EXPECT_EQ(InviteErrorTextId(c.error), c.text) << c.error;

    menu->HandlePrivateMatchAcceptedError(2);
    menu->HandlePrivateMatchAcceptedError(1);
    ASSERT_EQ(menu->GetPopupQueue().size(), 1u) << "the alert is unique";
    const COpenMenuPopupEvent& queued = menu->GetPopupQueue().front();
    EXPECT_EQ(queued.sScreenName, "AlertScreen");
    EXPECT_EQ(queued.iDepth, -10);
    EXPECT_TRUE(queued.bKeepOnDiscard);
    EXPECT_NE(dynamic_cast<SAlertScreenData*>(queued.pScreenData.get()), nullptr);
}

TEST_F(MainMenuReactionsTest, AProductLinkToAnUnknownProductIsLoggedAndTheMenuStays)
{
    menu->ForceState(CMainMenuScreen::eMM_Idle);
    CCaptureLog log;
    menu->HandleButton("Store", "no.such.product");
    EXPECT_TRUE(log.HasLineContaining("unknown product no.such.product"));
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_Idle);
    EXPECT_TRUE(menu->m_sHitButton.empty());
}

TEST_F(MainMenuReactionsTest, StoreDataForSeveralOpenSubScreensIsTakenByExactlyOne)
{
    auto* first = new CSettingsScreen(Bag());
    auto* second = new CSettingsScreen(Bag());
    menu->Load(first, nullptr, -1.0f, 0);
    menu->Load(second, nullptr, -1.0f, 0);
    for (CSettingsScreen* settings : {first, second})
        settings->Show();
    SGameTime time;
    time.fDeltaTime = 0.05f;
    for (int frame = 0; frame < 20; ++frame)
    {
        Frame(0.05f);
        first->Process(time);
        second->Process(time);
    }
    ASSERT_EQ(first->GetSlideState(), CSettingsScreen::eSlide_Shown);
    ASSERT_EQ(second->GetSlideState(), CSettingsScreen::eSlide_Shown);

    menu->ForceState(CMainMenuScreen::eMM_SubMenu);
    menu->GoToShop(std::make_unique<SStoreScreenData>());
    const int took = (first->m_pPendingScreenData ? 1 : 0) + (second->m_pPendingScreenData ? 1 : 0);
    EXPECT_EQ(took, 1);
    EXPECT_NE(first->GetSlideState() == CSettingsScreen::eSlide_Out,
              second->GetSlideState() == CSettingsScreen::eSlide_Out);
}

namespace
{
// A failed upload as the file client reports it.
ProfileUploadCompleted FailedUpload()
{
    return ProfileUploadCompleted("Profile.save", false, BRError(BRERROR_HTTP, "timed out", "", "", 0));
}
} // namespace

TEST_F(MainMenuReactionsTest, FailedUploadsRetryUpToTheMaximumThenThePlayerChooses)
{
    struct SCase
    {
        int32_t maximum;
        bool help;
        int retries;        // failures that queue a new save request
        bool asks;          // the failure after them opens "ACCOUNT ERROR"
        int32_t countAfter; // the session's counter after the retries and the next failure
    };
    const SCase cases[] = {
        {0, true, 0, false, 1},  // no retries: the waiter goes at the first failure
        {2, false, 2, false, 3}, // no help: the waiter goes without asking
        {-1, true, 6, false, 0}, // without limit, never counted
        {3, true, 3, true, 4},   // last: its confirmation stays in the tree
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.maximum);
        NProfile::SSettings::iMaxUploadRetries = c.maximum;
        NProfile::SSettings::bShowHelpOnFailure = c.help;
        NProfile::SSettings::bBlockInputWhileUploadingProfile = true;
        NProfile::SSession::iProfileUploadAttempts = 0;
        menu = new CMainMenuScreen(Bag());
        game->m_pScreenManager->Load(menu, new SMainMenuScreenData(), 0.0f, SCREEN_FLAG_REPLACE_CHILDREN);
        menu->ForceState(CMainMenuScreen::eMM_Idle);
        CEventCounter<CRequestSaveEvent> saves(Bag()->m_pEventManager);

        // A login puts up the waiter and asks for an upload.
        LoginCompleted login(BRSessionStateOpen, BRError());
        bool handled = false;
        menu->HandleEvent(&login, handled);
        ASSERT_NE(menu->GetUploadWaiter(), nullptr);
        Bag()->m_pEventManager->ProcessQueue();
        EXPECT_EQ(saves.count, 1);

        for (int retry = 0; retry < c.retries; ++retry)
        {
            ProfileUploadCompleted failed = FailedUpload();
            menu->HandleEvent(&failed, handled);
            Bag()->m_pEventManager->ProcessQueue();
            EXPECT_EQ(saves.count, 2 + retry) << "retry " << retry;
            EXPECT_NE(menu->GetUploadWaiter(), nullptr);
        }
        ProfileUploadCompleted failed = FailedUpload();
        menu->HandleEvent(&failed, handled);
        Bag()->m_pEventManager->ProcessQueue();
        if (c.maximum == -1)
        {
            EXPECT_EQ(saves.count, 2 + c.retries) << "still retrying";
            EXPECT_NE(menu->GetUploadWaiter(), nullptr);
        }
        else
        {
            EXPECT_EQ(saves.count, 1 + c.retries) << "no more retries";
            EXPECT_EQ(menu->GetUploadWaiter() != nullptr, c.asks) << "the waiter stays only while the player is asked";
        }
        EXPECT_EQ(NProfile::SSession::iProfileUploadAttempts, c.countAfter);
        auto* confirm = game->m_pScreenManager->GetScreenRecursive<CConfirmationScreen>("ConfirmationScreen");
        EXPECT_EQ(confirm != nullptr, c.asks);
        if (c.asks)
        {
            ASSERT_NE(confirm->GetTitleText(), nullptr);
            EXPECT_EQ(confirm->GetTitleText()->GetText(), "ACCOUNT ERROR");
            EXPECT_EQ(confirm->GetYesLabel()->GetText(), "Retry");
            EXPECT_EQ(confirm->GetNoLabel()->GetText(), "Use Local");
            // "Retry" starts the count again and asks for an upload; "Use Local" drops the waiter.
            menu->HandleButton("ConfirmYes_UploadAttempts", "");
            Bag()->m_pEventManager->ProcessQueue();
            EXPECT_EQ(NProfile::SSession::iProfileUploadAttempts, 0);
            EXPECT_EQ(saves.count, 2 + c.retries);
            menu->HandleButton("ConfirmNo_UploadAttempts", "");
            EXPECT_EQ(menu->GetUploadWaiter(), nullptr);
        }
    }
    NProfile::SSettings::ResetToDefaults();
    NProfile::SSession::iProfileUploadAttempts = 0;
}

TEST_F(MainMenuReactionsTest, AFailedUploadWithoutTheWaiterIsOnlyLogged)
{
    NProfile::SSettings::iMaxUploadRetries = 3;
    NProfile::SSession::iProfileUploadAttempts = 0;
    CEventCounter<CRequestSaveEvent> saves(Bag()->m_pEventManager);
    CCaptureLog log;
    ProfileUploadCompleted failed = FailedUpload();
    bool handled = false;
    menu->HandleEvent(&failed, handled);
    Bag()->m_pEventManager->ProcessQueue();
    EXPECT_EQ(saves.count, 0);
    EXPECT_EQ(NProfile::SSession::iProfileUploadAttempts, 0);
    EXPECT_TRUE(log.HasLineContaining("The profile upload of Profile.save failed"));
    NProfile::SSettings::ResetToDefaults();
}

TEST_F(MainMenuReactionsTest, TheSupportMailCarriesTheLogWithoutItsSecrets)
{
    // The support button comes on request, in the bottom-right corner.
    EXPECT_EQ(menu->GetEmailSupportButton(), nullptr);
    DisplayEmailSupportButtonEvent show;
    bool handled = false;
    menu->HandleEvent(&show, handled);
    ASSERT_NE(menu->GetEmailSupportButton(), nullptr);
    EXPECT_EQ(menu->GetEmailSupportButton()->GetName(), "email_support");

    LOG_WARNING("login answered with session=feedface1234");
    CCaptureLog log;
    menu->HandleButton("email_support", "");
    // Headless, the mail link is logged instead of opened.
    ASSERT_TRUE(log.HasLineContaining("No desktop to open 'mailto:"));
    EXPECT_TRUE(log.HasLineContaining("Keshb%20Vital%20Data"));
    EXPECT_FALSE(log.HasLineContaining("feedface1234"));
    EXPECT_TRUE(log.HasLineContaining("session=[removed]"));
}

TEST_F(MainMenuReactionsTest, AResizePlacesTheCornerButtonsAgainButLeavesTheSupportButton)
{
    DisplayEmailSupportButtonEvent show;
    bool handled = false;
    menu->HandleEvent(&show, handled);
    CSpriteChangeButton* support = menu->GetEmailSupportButton();
    ASSERT_NE(support, nullptr);

    // The boards' button on side layer 4.
    CSpriteChangeButton* boards = nullptr;
    for (const CBasePositionableObject& child : menu->GetSideLayer(4)->GetChildren())
    {
        auto* button = dynamic_cast<CSpriteChangeButton*>(const_cast<CBasePositionableObject*>(&child));
        if (button && button->GetName() == "Leaderboards")
            boards = button;
    }
    ASSERT_NE(boards, nullptr);
    const CVec2 home(boards->GetX(), boards->GetY());
    boards->SetXY(1.0f, 2.0f);
    support->SetXY(3.0f, 4.0f);

    ScreenResizedEvent resized;
    menu->HandleEvent(&resized, handled);
    EXPECT_FLOAT_EQ(boards->GetX(), home.x);
    EXPECT_FLOAT_EQ(boards->GetY(), home.y);
    EXPECT_FLOAT_EQ(support->GetX(), 3.0f);
    EXPECT_FLOAT_EQ(support->GetY(), 4.0f);
}

TEST_F(MainMenuReactionsTest, AMoveToTheMenuClosesTheOpenSubScreens)
{
    auto* settings = new CSettingsScreen(Bag());
    menu->Load(settings, nullptr, -1.0f, 0);
    settings->Show();
    for (int frame = 0; frame < 30 && settings->GetSlideState() != CSettingsScreen::eSlide_Shown; ++frame)
    {
        Frame(0.05f);
        SGameTime time;
        time.fDeltaTime = 0.05f;
        settings->Process(time);
    }
    ASSERT_EQ(settings->GetSlideState(), CSettingsScreen::eSlide_Shown);

    CMoveToMainMenuEvent move;
    bool handled = false;
    menu->HandleEvent(&move, handled);
    EXPECT_EQ(settings->GetSlideState(), CSettingsScreen::eSlide_Out);
}

TEST_F(MainMenuReactionsTest, AnUpdateNoticeForANewerVersionAsksOnceEveryTenSeconds)
{
    CMainMenuScreen::s_bNotificationsSetUp = false;
    menu->RegisterNotifications();
    const int64_t first = menu->GetNextPushCheck();
    EXPECT_FALSE(CNotificationManager::GetInstance()->Init()) << "the desktop has no notification module";
    EXPECT_FALSE(Profile()->RegisteredPushNotes) << "the desktop gets no notifications from the server";

    // A second menu of the run is not set up again, but has a time of its own from the start.
    auto* second = new CMainMenuScreen(Bag());
    second->RegisterNotifications();
    EXPECT_GE(second->GetNextPushCheck(), first);
    delete second;

    const struct
    {
        const char* version;
        bool asks;
    } cases[] = {
        {"not a number", false},
        {"0", false},
        {"99999999", true},
    };
    int64_t now = first;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        sPushNotification update;
        update.userData = {{"ID", "Update"}, {"NewVersion", c.version}};
        CNotificationManager::GetInstance()->m_received.push_back(update);
        // Not before the next look is due.
        menu->ProcessPushNotifications(now - 1);
        EXPECT_EQ(game->m_pScreenManager->GetScreenRecursive("ConfirmationScreen"), nullptr);
        menu->ProcessPushNotifications(now);
        EXPECT_EQ(game->m_pScreenManager->GetScreenRecursive("ConfirmationScreen") != nullptr, c.asks);
        EXPECT_EQ(menu->GetNextPushCheck(), now + 10);
        now += 10;
        CNotificationManager::GetInstance()->FindNotificationWithID("Update", true);
    }
}

TEST_F(MainMenuReactionsTest, TheBoosterRenewalIsOfferedOncePerProfileAndOnlyWhenNoneIsLeft)
{
    Profile()->HasSeenXpMultUpsell = false;
    bool handled = false;

    // A booster with wins left: nothing to renew.
    menu->ForceState(CMainMenuScreen::eMM_Idle);
    Profile()->PowerTrees.AddPowerXPMultiplier(PowerMultiplier{3.0f, 2});
    PowerXpMultsAllConsumedEvent stillActive;
    menu->HandleEvent(&stillActive, handled);
    EXPECT_EQ(game->m_pScreenManager->GetScreenRecursive("ConfirmationScreen"), nullptr);
    EXPECT_FALSE(Profile()->HasSeenXpMultUpsell);
    while (!Profile()->PowerTrees.GetPowerXPMultipliers().empty())
        Profile()->PowerTrees.RemoveMultiplier();

    // Outside the idle menu and its sub-menus the offer waits in the queue.
    menu->ForceState(CMainMenuScreen::eMM_InScreen);
    PowerXpMultsAllConsumedEvent early;
    menu->HandleEvent(&early, handled);
    EXPECT_EQ(game->m_pScreenManager->GetScreenRecursive("ConfirmationScreen"), nullptr);
    EXPECT_FALSE(Profile()->HasSeenXpMultUpsell);

    // Idle: the queued request makes the offer, once.
    menu->ForceState(CMainMenuScreen::eMM_Idle);
    Bag()->m_pEventManager->ProcessQueue();
    auto* confirm = game->m_pScreenManager->GetScreenRecursive<CConfirmationScreen>("ConfirmationScreen");
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(Profile()->HasSeenXpMultUpsell);
    ASSERT_NE(confirm->GetYesLabel(), nullptr);
    EXPECT_EQ(confirm->GetYesLabel()->GetText(), "RENEW");
    EXPECT_EQ(confirm->GetNoLabel()->GetText(), "CANCEL");
    // Its three pictures: the booster, the sale sticker and the sticker's words.
    std::vector<std::string> pictures;
    bool booster = false;
    for (CBasePositionableObject& child :
         const_cast<CBasePositionableObject::ChildList&>(confirm->GetRoot()->GetChildren()))
    {
        if (auto* compound = dynamic_cast<CCompoundSprite*>(&child))
            booster = booster || (compound->GetX() == 0.0f && compound->GetY() == -30.0f);
        else if (auto* sprite = dynamic_cast<CSprite*>(&child); sprite && sprite->GetSpriteInfoStruct())
            pictures.push_back(sprite->GetSpriteInfoStruct()->name);
    }
    EXPECT_TRUE(booster) << "the booster's picture";
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), "sale_sticker"), pictures.end());
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), "bonus_wins_text"), pictures.end());
    auto confirmations = [this]
    {
        int count = 0;
        for (CBaseScreen* child : game->m_pScreenManager->GetChildren())
            count += child->GetName() == "ConfirmationScreen" ? 1 : 0;
        return count;
    };
    ASSERT_EQ(confirmations(), 1);

    PowerXpMultsAllConsumedEvent again;
    menu->HandleEvent(&again, handled);
    EXPECT_EQ(confirmations(), 1) << "seen already";
}

TEST_F(MainMenuReactionsTest, TheCardSpotlightWaitsForTheServersTimeThenQueuesItsPopupOnce)
{
    menu->ForceState(CMainMenuScreen::eMM_Idle);
    Profile()->LastPromoPopupTime = 0;
    // Offline, no time is known: nothing happens.
    ASSERT_FALSE(BRManager::IsServerTimeAvailable());
    menu->HandleButton("BattleCardSpotlight", "");
    EXPECT_TRUE(menu->GetPopupQueue().empty());
    EXPECT_EQ(Profile()->LastPromoPopupTime, 0u);

    BRManager::GetManager()->StoreServerTime(1700000123456);
    menu->HandleButton("BattleCardSpotlight", "");
    menu->HandleButton("BattleCardSpotlight", "");
    ASSERT_EQ(menu->GetPopupQueue().size(), 1u) << "the popup is unique";
    const COpenMenuPopupEvent& queued = menu->GetPopupQueue().front();
    EXPECT_EQ(queued.sScreenName, "CardPromotionPopup");
    EXPECT_EQ(queued.iDepth, -10);
    EXPECT_TRUE(queued.bKeepOnDiscard);
    EXPECT_GE(Profile()->LastPromoPopupTime, 1700000123456u);
}

TEST_F(MainMenuReactionsTest, NewsAndEventsSettingsRefreshTheNewsButtonOtherSettingsLeaveIt)
{
    // Without live panels a refresh hides the news button; one shown by hand shows whether the
    // event reached the refresh.
    CSpriteChangeButton* news = menu->GetEventsPanelButton();
    ASSERT_NE(news, nullptr);
    struct SCase
    {
        const char* what;
        std::unique_ptr<IEvent> event;
        bool refreshed;
    };
    SCase cases[] = {
        {"news seen", std::make_unique<CNewsSeen>(), true},
        {"events field", std::make_unique<CSKUFieldUpdatedEvent>("events"), true},
        {"news panel field", std::make_unique<CSKUFieldUpdatedEvent>("eventsPanel"), true},
        {"rooms field", std::make_unique<CSKUFieldUpdatedEvent>("Rooms"), false},
    };
    for (SCase& c : cases)
    {
        news->m_bVisible = true;
        Bag()->m_pEventManager->SendEvent(*c.event);
        EXPECT_EQ(news->m_bVisible, !c.refreshed) << c.what;
    }
}

TEST_F(MainMenuReactionsTest, ChangedNewItemMarksRefreshTheBadgeThroughTheirEvent)
{
    Profile()->New.clear();
    Profile()->NewFeatures.clear();
    for (int32_t tower = 0; tower < 3; ++tower)
        Profile()->AddNewItemToSee("Towers", tower);
    ASSERT_EQ(menu->GetNewItemsBadge(), nullptr);
    CNewItemsNotificationUpdated updated;
    Bag()->m_pEventManager->SendEvent(updated);
    ASSERT_NE(menu->GetNewItemsBadge(), nullptr);
    EXPECT_TRUE(menu->GetNewItemsBadge()->m_bVisible);
    ASSERT_NE(menu->GetNewItemsText(), nullptr);
    EXPECT_EQ(menu->GetNewItemsText()->GetText(), "3");
}

TEST_F(MainMenuReactionsTest, AClanChatRequestPressesTheClansButton)
{
    const bool enabled = NGuild::SSettings::bEnabled;
    NGuild::SSettings::bEnabled = true;
    Profile()->GuildTOC = false;
    menu->ForceState(CMainMenuScreen::eMM_Idle);
    COpenClanChatEvent chat;
    Bag()->m_pEventManager->SendEvent(chat);
    EXPECT_EQ(menu->GetOpenPopupName(), "GuildTOCScreen") << "a player outside a clan meets the clans' introduction";
    NGuild::SSettings::bEnabled = enabled;
}
