// The settings screen over the shipped pack, headless: its slide, its switches and the status line
// that confirms them, and the closes it accepts.
#include "Game/Screens/Generic/Menu/Settings/SettingsScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Framework/NewFramework/Platform/NotificationManager.h"
#include "Framework/NewFramework/Serialization/ArchiveUtilities.h"
#include "Game/Events/ChoseServerSave.h"
#include "Game/Events/ProfileUploadCompleted.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/IconButton.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Settings/LocalSettings.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/OpenScreens.h"

namespace
{
class SettingsScreenTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        Start();
        menu = new CMainMenuScreen(game->GetGamePointers());
        game->m_pScreenManager->Load(menu, new SMainMenuScreenData(), 0.0f, SCREEN_FLAG_REPLACE_CHILDREN);
        settings = new CSettingsScreen(game->GetGamePointers());
        menu->Load(settings, nullptr, -1.0f, 0);
    }

    // Headless, textures never finish loading and the screen manager holds the screen back: its
    // frame step is run here, after the game's frame has moved the transitions on.
    void Step(float seconds)
    {
        Frame(seconds);
        SGameTime time;
        time.fDeltaTime = seconds;
        settings->Process(time);
    }
    void ShowAndSlideIn()
    {
        settings->Show();
        for (int frame = 0; frame < 30 && settings->GetSlideState() != CSettingsScreen::eSlide_Shown; ++frame)
            Step(0.05f);
        ASSERT_EQ(settings->GetSlideState(), CSettingsScreen::eSlide_Shown);
    }

    size_t CountOpen(const std::string& name) { return CountOpenScreens(*game->m_pScreenManager, name); }

    CMainMenuScreen* menu = nullptr;
    CSettingsScreen* settings = nullptr;
};
} // namespace

TEST_F(SettingsScreenTest, ItBuildsItsSwitchesInRowsOfThreeWithTheAchievementsCentredBelowOffScreenUntilShown)
{
    const auto& buttons = settings->GetIconButtons();
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[0]->GetName(), "Music");
    EXPECT_EQ(buttons[1]->GetName(), "SFX");
    EXPECT_EQ(buttons[2]->GetName(), "Notifications");
    EXPECT_EQ(buttons[3]->GetName(), "Achievements");
    const float w = buttons[0]->GetSize().x;
    const float h = buttons[0]->GetSize().y;
    EXPECT_FLOAT_EQ(buttons[0]->GetX(), -(w + 10.0f));
    EXPECT_FLOAT_EQ(buttons[1]->GetX(), -4.0f);
    EXPECT_FLOAT_EQ(buttons[2]->GetX(), w + 2.0f);
    EXPECT_FLOAT_EQ(buttons[0]->GetY(), buttons[2]->GetY());
    // The fourth starts a row of its own, in the middle.
    EXPECT_FLOAT_EQ(buttons[3]->GetX(), 0.0f);
    EXPECT_FLOAT_EQ(buttons[3]->GetY(), static_cast<float>(static_cast<int32_t>(buttons[0]->GetY() + h + 10.0f)));
    for (CIconButton* button : buttons)
        EXPECT_NE(button->GetIcon()->GetSpriteInfoStruct(), nullptr) << button->GetName() << " has no icon";

    const int32_t screenW = CGlobalVariables::Instance()->screenWidth.load();
    EXPECT_FLOAT_EQ(settings->GetButtonPanel()->GetX(), static_cast<float>(screenW / 2 + screenW));
    EXPECT_EQ(settings->GetSlideState(), CSettingsScreen::eSlide_In);
    // Paused until shown: frames do not move it.
    Step(0.5f);
    EXPECT_EQ(settings->GetSlideState(), CSettingsScreen::eSlide_In);

    ShowAndSlideIn();
    EXPECT_FLOAT_EQ(settings->GetButtonPanel()->GetX(), static_cast<float>(screenW / 2));
    EXPECT_FLOAT_EQ(settings->GetBackHolder()->GetX(), 0.0f);
}

TEST_F(SettingsScreenTest, TheMusicToggleConfirmsOnTheStatusLineAndRewritesTheLocalSettings)
{
    ShowAndSlideIn();
    C_GameMusicManager::Instance()->SetMusicEnabled(true);
    // A profile that was loaded: only such a profile writes its files.
    game->GetGamePointers()->m_pPlayerProfile->Validate();
    CIconButton* music = settings->GetIconButtons()[0];
    music->SetState(0);

    // A click steps the button's look and the screen acts on its name.
    music->SetClicked();
    settings->HandleButton("Music");
    EXPECT_EQ(music->GetState(), 1);
    EXPECT_NEAR(music->GetIcon()->GetCornerAlpha(SPRITE_CORNER_TOP_LEFT), 0.2f, 0.01f);
    EXPECT_FALSE(C_GameMusicManager::Instance()->IsMusicEnabled());
    CPlayerProfileV1* profile = game->GetGamePointers()->m_pPlayerProfile;
    EXPECT_FALSE(profile->m_bMusicEnabled);
    EXPECT_EQ(settings->GetStatusText()->GetText(), "Music disabled");

    // The profile was saved with the switch, which also wrote "local.settings": the next start
    // reads the music off from there before any profile.
    LocalSettings stored;
    ASSERT_TRUE(LocalSettings::ReadLocalSettingsFile(game->GetGamePointers()->m_pFileIO, stored));
    EXPECT_FALSE(stored.m_bMusic);
    EXPECT_TRUE(stored.m_bSFX);

    // In over 0.2 s, held for 3 s, out over 0.2 s.
    EXPECT_NEAR(settings->GetStatusAlpha(), 0.0f, 0.01f);
    Step(0.2f);
    EXPECT_NEAR(settings->GetStatusAlpha(), 1.0f, 0.01f);
    for (int frame = 0; frame < 29; ++frame)
        Step(0.1f);
    EXPECT_NEAR(settings->GetStatusAlpha(), 1.0f, 0.01f) << "still held at 3.1 s";
    Step(0.2f);
    Step(0.1f);
    EXPECT_NEAR(settings->GetStatusAlpha(), 0.0f, 0.01f);

    // Back on.
    settings->HandleButton("Music");
    EXPECT_TRUE(C_GameMusicManager::Instance()->IsMusicEnabled());
    EXPECT_EQ(settings->GetStatusText()->GetText(), "Music enabled");
    EXPECT_TRUE(profile->m_bMusicEnabled);
}

TEST_F(SettingsScreenTest, ADeviceThePushServiceTookIsRememberedInTheProfileWithOneSave)
{
    CPlayerProfileV1* profile = game->GetGamePointers()->m_pPlayerProfile;
    profile->Validate();
    profile->RegisteredPushNotes = false;
    CNotificationManager* notifications = CNotificationManager::GetInstance();
    const bool registeredBefore = notifications->m_bPushRegistered;
    notifications->m_bPushRegistered = false;
    // The menu's own requests may save the profile when their answers come: they are in first.
    SettleServiceRequests(*game);
    profile->FlushPendingSave(game->GetGamePointers()->m_pFileIO);
    const uint64_t saves = profile->GetWrittenSaveCount();
    Step(0.05f);
    EXPECT_FALSE(profile->RegisteredPushNotes);

    notifications->m_bPushRegistered = true;
    Step(0.05f);
    Step(0.05f);
    EXPECT_TRUE(profile->RegisteredPushNotes);
    // A save in the same calendar second as the one before waits its turn (one save a second):
    // what waits is written now. The menu beneath may save once of its own in these frames.
    profile->FlushPendingSave(game->GetGamePointers()->m_pFileIO);
    const uint64_t remembered = profile->GetWrittenSaveCount();
    EXPECT_GT(remembered, saves) << "the device was never saved";
    // Remembered once: later frames do not save it again.
    for (int i = 0; i < 10; ++i)
        Step(0.05f);
    profile->FlushPendingSave(game->GetGamePointers()->m_pFileIO);
    EXPECT_EQ(profile->GetWrittenSaveCount(), remembered) << "the device is saved again every frame";
    notifications->m_bPushRegistered = registeredBefore;
}

TEST_F(SettingsScreenTest, NotificationsTurnedOnWithoutAnAccountAskForASignInAndAgainOnceTheCloudSaveWasTaken)
{
    ShowAndSlideIn();
    CPlayerProfileV1* profile = game->GetGamePointers()->m_pPlayerProfile;
    profile->Validate();
    profile->m_iPushNoteSetting = 0;
    CEventManager* events = game->GetGamePointers()->m_pEventManager;
    CScreenManager* screens = game->m_pScreenManager;
    // The menu's frame has made the login helper by the time its settings are open.
    game->ProcessLoginHelper();
    ASSERT_NE(BRSession::GetActiveSession(), nullptr);
    ASSERT_NE(BRSession::GetActiveSession()->GetState(), BRSessionStateOpen)
        << "the test needs a player without account";

    // On: kept in the profile, confirmed, and the player asked to sign in.
    settings->GetNotificationsButton()->SetClicked();
    settings->HandleButton("Notifications");
    EXPECT_EQ(profile->m_iPushNoteSetting, 1);
    EXPECT_EQ(settings->GetNotificationsButton()->GetState(), 0);
    EXPECT_EQ(settings->GetStatusText()->GetText(), "Notifications enabled");
    CBaseScreen* signIn = screens->GetScreenRecursive("SignInPopup");
    ASSERT_NE(signIn, nullptr) << "no sign-in was offered";
    EXPECT_TRUE(settings->IsNotificationsRequestPending());

    // The login closes the prompt; nothing is asked before the profile has gone up.
    events->SendEvent(std::make_unique<LoginCompleted>(BRSessionStateOpen, BRError()));
    EXPECT_EQ(signIn->GetState(), SCREEN_UNLOAD_REQUESTED);
    EXPECT_FALSE(settings->IsNotificationsRequestPending());
    game->ProcessLoginHelper();
    EXPECT_EQ(screens->GetScreenRecursive("ConfirmationScreen"), nullptr);

    // The player took the cloud copy, which knows nothing of the choice, and it went up.
    profile->m_iPushNoteSetting = 0;
    const int32_t promptsBefore = profile->PushNotePromptCount;
    events->SendEvent(std::make_unique<ChoseServerSave>());
    events->SendEvent(std::make_unique<ProfileUploadCompleted>("Profile.save", true, BRError()));
    game->ProcessLoginHelper();
    auto* question = screens->GetScreenRecursive<CConfirmationScreen>("ConfirmationScreen");
    ASSERT_NE(question, nullptr) << "the notifications question was never asked";
    EXPECT_EQ(profile->PushNotePromptCount, promptsBefore + 1);
    ASSERT_NE(question->GetYesButton(), nullptr);
    EXPECT_EQ(question->GetYesButton()->GetName(), "ConfirmYesNotifications");

    // YES reaches the menu, which keeps it; the switch shows it.
    SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    menu->ButtonPressed(question->GetYesButton(), cb);
    EXPECT_EQ(profile->m_iPushNoteSetting, 1);
    EXPECT_EQ(profile->PushNotePromptCount, 3);
    Step(0.05f);
    EXPECT_EQ(settings->GetNotificationsButton()->GetState(), 0);
}

TEST_F(SettingsScreenTest, ALoginWithoutACloudSaveTakenAsksNothingMoreAndTurningOffAsksNothingAtAll)
{
    ShowAndSlideIn();
    CPlayerProfileV1* profile = game->GetGamePointers()->m_pPlayerProfile;
    profile->Validate();
    profile->m_iPushNoteSetting = 2;
    CEventManager* events = game->GetGamePointers()->m_pEventManager;
    CScreenManager* screens = game->m_pScreenManager;
    game->ProcessLoginHelper();
    EXPECT_EQ(settings->GetNotificationsButton()->GetState(), 1) << "refused notifications show dimmed";

    settings->HandleButton("Notifications");
    ASSERT_TRUE(settings->IsNotificationsRequestPending());
    events->SendEvent(std::make_unique<LoginCompleted>(BRSessionStateOpenNewUser, BRError()));
    events->SendEvent(std::make_unique<ProfileUploadCompleted>("Profile.save", true, BRError()));
    game->ProcessLoginHelper();
    EXPECT_EQ(screens->GetScreenRecursive("ConfirmationScreen"), nullptr) << "the choice made here still stands";
    EXPECT_EQ(profile->m_iPushNoteSetting, 1);

    // Off: kept, confirmed, and no sign-in asked for.
    ASSERT_EQ(CountOpen("SignInPopup"), 0u) << "the login left its prompt open";
    settings->HandleButton("Notifications");
    EXPECT_EQ(profile->m_iPushNoteSetting, 2);
    EXPECT_EQ(settings->GetStatusText()->GetText(), "Notifications disabled");
    EXPECT_EQ(CountOpen("SignInPopup"), 0u);
    EXPECT_FALSE(settings->IsNotificationsRequestPending());
    Step(0.05f);
    EXPECT_EQ(settings->GetNotificationsButton()->GetState(), 1);
}

TEST_F(SettingsScreenTest, ASecondToggleRestartsTheFadeFromItsCurrentAlpha)
{
    ShowAndSlideIn();
    settings->HandleButton("SFX");
    Step(0.1f);
    const float halfway = settings->GetStatusAlpha();
    ASSERT_GT(halfway, 0.05f);
    ASSERT_LT(halfway, 0.95f);
    settings->HandleButton("SFX");
    EXPECT_NEAR(settings->GetStatusAlpha(), halfway, 0.01f);
    EXPECT_EQ(settings->GetStatusText()->GetText(), "Sound effects enabled");
}

TEST_F(SettingsScreenTest, ClosingToTheStoreIsRefusedWhileSlidingInAndTakesTheDataOnceShown)
{
    auto* store = new SStoreScreenData();
    store->m_sItem = "SomeItem";
    EXPECT_FALSE(settings->CloseToScreen("StoreScreen", store)) << "still sliding in";
    ShowAndSlideIn();
    EXPECT_FALSE(settings->CloseToScreen("TowersShopScreen", store));
    ASSERT_TRUE(settings->CloseToScreen("StoreScreen", store));
    EXPECT_TRUE(store->m_sItem.empty());
    EXPECT_EQ(store->m_sReturnSubMenu, "SettingsScreen");
    EXPECT_EQ(settings->GetSlideState(), CSettingsScreen::eSlide_Out);
    EXPECT_FALSE(settings->HandleBackButton()) << "no back command while sliding out";

    for (int frame = 0; frame < 30 && settings->GetSlideState() != CSettingsScreen::eSlide_Closed; ++frame)
        Step(0.05f);
    ASSERT_EQ(settings->GetSlideState(), CSettingsScreen::eSlide_Closed);
    EXPECT_NE(menu->GetScreen("StoreScreen"), nullptr);
    EXPECT_EQ(settings->GetState(), SCREEN_UNLOAD_REQUESTED);
}

TEST_F(SettingsScreenTest, TheBackCommandIsLeftAloneWhileTheAchievementsAreOpen)
{
    ShowAndSlideIn();
    auto* achievements = new CQuibsBaseScreen("AchievementScreen", game->GetGamePointers());
    menu->Load(achievements, nullptr, -10.0f, 0);
    EXPECT_FALSE(settings->HandleBackButton());
    menu->Unload(achievements);
    Frame(0.016f);
    EXPECT_TRUE(settings->HandleBackButton());
    EXPECT_EQ(settings->GetCloseReason(), "Back");
}

TEST_F(SettingsScreenTest, AnIconButtonsStatesOutsideItsIconsFallBackToTheFirstAndOnePastTheLastIsDimmed)
{
    CTextureManager* textures = game->GetGamePointers()->m_pTextureManager;
    SSpriteInfo* first = textures->GetSpriteInfoPtr("shared_sheet", "music_icon");
    SSpriteInfo* second = textures->GetSpriteInfoPtr("shared_sheet", "sound_icon");
    CIconButton button(nullptr, "Icons", CVec2(), textures->GetSpriteInfoPtr("lobby_screen", "round_button"),
                       {first, second}, nullptr, nullptr, true, "");
    struct SCase
    {
        int asked;
        int stored;
        float alpha;
    };
    const SCase cases[] = {{1, 1, 1.0f}, {2, 2, 0.2f}, {3, 0, 1.0f}, {-1, 0, 1.0f}, {0, 0, 1.0f}};
    for (const SCase& c : cases)
    {
        EXPECT_EQ(button.SetState(c.asked), c.stored) << c.asked;
        EXPECT_NEAR(button.GetIcon()->GetCornerAlpha(SPRITE_CORNER_TOP_LEFT), c.alpha, 0.01f) << c.asked;
    }

    // A click runs 0, 1, 2 and back to 0.
    button.SetState(0);
    const int expected[] = {1, 2, 0};
    for (int state : expected)
    {
        button.SetClicked();
        EXPECT_EQ(button.GetState(), state);
    }
    // The button's parts belong to the tree it would hang in; standing alone, it frees them.
    button.DeleteChildren();
}
