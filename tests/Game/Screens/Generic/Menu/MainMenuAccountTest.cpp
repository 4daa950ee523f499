// The main menu's account reactions: the sign-in prompt and its one-time reward, the analytics of
// a login and the fresh menu of a new user, the first profile load, and product links.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Events/InitialProfileLoadEvent.h"
#include "Game/Events/ProfileUploadCompleted.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/Account/SignInPopup.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// A started game that keeps the online checks it is asked to send.
class CMarkCheckingGame : public CStartedGame
{
public:
    void SendOnlineCheck(const BRMessageUserOnlineCheck& message) override { checks.push_back(message); }

    std::vector<BRMessageUserOnlineCheck> checks;
};

class MainMenuAccountTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        Start();
        OpenMenu();
        CMainMenuScreen::ResetRunFlags();
    }
    void TearDown() override
    {
        SignOut();
        CMainMenuScreen::ResetRunFlags();
        StartedGameTest::TearDown();
    }
    void OpenMenu()
    {
        menu = new CMainMenuScreen(Bag());
        game->m_pScreenManager->Load(menu, new SMainMenuScreenData(), 0.0f, SCREEN_FLAG_REPLACE_CHILDREN);
        menu->ForceState(CMainMenuScreen::eMM_Idle);
    }
    // Nothing draws in this world, so no sheet ever finishes loading and the menu would wait in
    // its initialisation for ever, never processing its frames: the loads are marked done, the
    // menu shows, and it is set idle again.
    void RunMenu()
    {
        FinishAssetLoads(*game);
        // The overlays the menu holds show first, the menu once they run.
        for (int frame = 0; frame < 5 && static_cast<CBaseScreen*>(menu)->GetState() != SCREEN_RUNNING; ++frame)
            Frame(0.0f);
        ASSERT_EQ(static_cast<CBaseScreen*>(menu)->GetState(), SCREEN_RUNNING)
            << "the menu shows once its sheets are in";
        menu->ForceState(CMainMenuScreen::eMM_Idle);
    }
    CGameSystemPointers* Bag() const { return game->GetGamePointers(); }
    CPlayerProfileV1* Profile() const { return Bag()->m_pPlayerProfile; }

    // The session as a signed-in account holds it.
    static void SignIn()
    {
        BRAccessToken token;
        token.sessionID = "session-of-the-test";
        token.expires = 4102444800000ull;
        BRManager::GetManager()->GetSessionModule()->StoreAccessToken(token);
    }
    static void SignOut() { BRManager::GetManager()->GetSessionModule()->StoreAccessToken(BRAccessToken()); }
    // A prompt on screen that has not been asked to close.
    bool PromptOpen() const
    {
        CBaseScreen* popup = game->m_pScreenManager->GetScreenRecursive("SignInPopup");
        return popup && popup->GetState() != SCREEN_UNLOAD_REQUESTED;
    }

    // The upload's end as the file client reports it; a failure carries an error.
    void UploadEnds(bool succeeded)
    {
        BRError error;
        if (!succeeded)
        {
            error.m_type = static_cast<BRErrorType>(1);
            error.m_sReason = "refused";
        }
        ProfileUploadCompleted upload("Profile.save", succeeded, error);
        bool handled = false;
        menu->HandleEvent(&upload, handled);
    }
    // The titles of the alerts open and not closing.
    std::vector<std::string> AlertTitles() const
    {
        std::list<CBaseScreen*> screens;
        game->m_pScreenManager->GetScreenListRecursive(screens);
        std::vector<std::string> titles;
        for (CBaseScreen* screen : screens)
        {
            auto* alert = dynamic_cast<CAlertScreen*>(screen);
            if (alert && alert->GetState() != SCREEN_UNLOAD_REQUESTED && alert->GetTitleText())
                titles.push_back(alert->GetTitleText()->GetText());
        }
        return titles;
    }

    CMainMenuScreen* menu = nullptr;
};
} // namespace

TEST_F(MainMenuAccountTest, TheSignInPromptIsAskedForFromABattleScoreOf100WhileSignedOutAndNotYetSeen)
{
    struct SCase
    {
        uint64_t battleScore;
        bool signedIn;
        bool seenBefore;
        bool asked;
    };
    const SCase cases[] = {
        {99, false, false, false},
        {100, false, false, true},
        {100, false, true, false},
        {100, true, false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.battleScore << (c.signedIn ? " signed in" : " signed out")
                                        << (c.seenBefore ? ", seen" : ""));
        Profile()->BattleScore = c.battleScore;
        Profile()->HasSeenLinkNag = c.seenBefore;
        Profile()->HasReceivedLinkNagReward = true; // no reward in the way
        Profile()->AttemptedAccountCreation = true; // the prompt, not an account creation
        Profile()->SignInPromptCount = 0;
        if (c.signedIn)
            SignIn();
        else
            SignOut();
        menu->ProcessZelkLoginPrompt();
        EXPECT_EQ(Profile()->SignInPromptCount, c.asked ? 1u : 0u);
        EXPECT_EQ(PromptOpen(), c.asked);
        if (c.asked)
        {
            EXPECT_TRUE(Profile()->HasSeenLinkNag) << "asked once, not on every frame";
        }
        // Closed before the next case: an open prompt is not asked for again.
        if (CBaseScreen* popup = game->m_pScreenManager->GetScreenRecursive("SignInPopup"))
            game->m_pScreenManager->Unload(popup);
    }
}

TEST_F(MainMenuAccountTest, TheFirstPromptOfANewPlayerOpensTheSessionToCreateAnAccountInsteadOfThePopup)
{
    Bag()->m_pAdHandler->m_bAttemptCreateAccount = true;
    Profile()->BattleScore = 100;
    Profile()->HasSeenLinkNag = false;
    Profile()->AttemptedAccountCreation = false;
    Profile()->SignInPromptCount = 0;
    SignOut();

    menu->ProcessZelkLoginPrompt();
    EXPECT_TRUE(Profile()->AttemptedAccountCreation);
    EXPECT_TRUE(Profile()->HasSeenLinkNag);
    EXPECT_FALSE(PromptOpen());

    // Seen: the next idle frames ask nothing more.
    menu->ProcessZelkLoginPrompt();
    EXPECT_EQ(Profile()->SignInPromptCount, 0u);
    EXPECT_FALSE(PromptOpen());
}

TEST_F(MainMenuAccountTest, TheSignInPopupsButtonAsksTheMenuForTheLoginWithItsOrigin)
{
    CSignInPopup* popup = nullptr;
    {
        auto* screen = GetScreenForParadigm("SignInPopup", UIParadigm_Tablet, Bag());
        popup = dynamic_cast<CSignInPopup*>(screen);
        ASSERT_NE(popup, nullptr);
        SSignInPopupData data;
        data.title = "T";
        data.message = "M";
        data.origin = "Tournaments";
        game->m_pScreenManager->Load(popup, &data, -10.0f, 0);
    }
    ASSERT_NE(popup->GetSignInButton(), nullptr);
    ASSERT_FALSE(popup->GetSignInButton()->GetChildren().empty());
    const auto* label = dynamic_cast<const CTextObject*>(&popup->GetSignInButton()->GetChildren().front());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "SIGN IN");
    game->ConnectivityChanged(REACH_NOT_REACHABLE); // the menu's login row then does nothing more
    SButtonCB cb{};
    cb.eMode = BUTTON_MODE_CLICK;
    popup->ButtonPressed(popup->GetSignInButton(), cb);
    for (int frame = 0; frame < 90 && game->m_pScreenManager->GetScreenRecursive("SignInPopup"); ++frame)
        Frame(0.016f);
    EXPECT_EQ(game->m_pScreenManager->GetScreenRecursive("BRLoginInputBlockingScreen"), nullptr)
        << "no network: the login row stops first";
    EXPECT_EQ(CMainMenuScreen::s_LoginInfoStr, "SignInPopup:Tournaments") << "the prompt names itself as it closes";

    game->ConnectivityChanged(REACH_REACHABLE);
    CMainMenuScreen::s_LoginInfoStr.clear();
    menu->HandleButton("ZelkLogin", "SignInPopup:Tournaments");
    EXPECT_EQ(CMainMenuScreen::s_LoginInfoStr, "SignInPopup:Tournaments");
}

TEST_F(MainMenuAccountTest, ALoginReportsItsStateAndOriginOnceAndANewUserGetsAFreshMenu)
{
    CProfileAnalytics analytics;
    struct SCase
    {
        BRSessionState state;
        const char* named;     // the event the state sends, or null
        const char* stateName; // in "ZelkSignInInfo"
        const char* error;     // in "ZelkSignInInfo"
    };
    const SCase cases[] = {
        {BRSessionStateOpen, "login", "BRSessionStateOpen", "NONE"},
        {BRSessionStateOpenNewUser, "complete_registration", "BRSessionStateOpenNewUser", "NONE"},
        {BRSessionStateClosedLoginFailed, nullptr, "BRSessionStateClosedLoginFailed", "refused"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.stateName);
        analytics.events.clear();
        OpenMenu();
        CMainMenuScreen::SetLoginPromptAnalyticsInfo("MainMenuButton");
        BRError error;
        if (c.state == BRSessionStateClosedLoginFailed)
        {
            error.m_type = static_cast<BRErrorType>(1);
            error.m_sReason = "refused";
        }
        LoginCompleted login(c.state, error);
        bool handled = false;
        menu->HandleEvent(&login, handled);
        if (c.named)
        {
            EXPECT_EQ(analytics.Named(c.named).size(), 1u);
        }
        const auto infos = analytics.Named("ZelkSignInInfo");
        ASSERT_EQ(infos.size(), 1u);
        EXPECT_EQ(infos[0].pairs.at("fromAction"), "MainMenuButton");
        EXPECT_EQ(infos[0].pairs.at("state"), c.stateName);
        EXPECT_EQ(infos[0].pairs.at("error"), c.error);
        EXPECT_TRUE(CMainMenuScreen::s_LoginInfoStr.empty()) << "sent once";
        if (c.state == BRSessionStateOpenNewUser)
        {
            EXPECT_EQ(analytics.Named("complete_registration")[0].pairs.at("registration_method"), "unknown");
            // The menu starts again for the new user, behind the loading screen.
            EXPECT_NE(game->m_pScreenManager->GetScreenRecursive("LoadingScreen"), nullptr);
        }
        menu->HandleEvent(&login, handled);
        EXPECT_EQ(analytics.Named("ZelkSignInInfo").size(), 1u) << "the origin goes with one login only";
        for (int frame = 0; frame < 120; ++frame)
            Frame(0.05f);
        menu = game->m_pScreenManager->GetScreenRecursive<CMainMenuScreen>("MainMenuScreen");
        ASSERT_NE(menu, nullptr);
    }
}

TEST_F(MainMenuAccountTest, TheFirstProfileLoadSendsStartSessionOncePerRunAndAppliesTheSoundSwitches)
{
    CProfileAnalytics analytics;
    Profile()->m_bMusicEnabled = false;
    Profile()->m_bSFXEnabled = true;
    CInitialProfileLoadEvent loaded;
    bool handled = false;
    menu->HandleEvent(&loaded, handled);
    menu->HandleEvent(&loaded, handled);
    EXPECT_TRUE(CMainMenuScreen::s_bProfileLoaded);
    const auto starts = analytics.Named("startSession");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].pairs.at("platform"), "Steam");
    EXPECT_EQ(starts[0].pairs.at("client_version"), "0.1:100");
    EXPECT_EQ(starts[0].pairs.at("ip_address"), "");
    EXPECT_FALSE(C_GameMusicManager::Instance()->IsMusicEnabled());
    EXPECT_TRUE(C_GameSFXManager::Instance()->IsSFXEnabled());
}

TEST_F(MainMenuAccountTest, AProductLinkOpensTheStoreOnItOnceTheMenuIsIdleAndAnUnknownOneIsDroppedWithALog)
{
    CStoreInterface* store = Bag()->m_pStoreInterface;
    ASSERT_NE(store, nullptr);
    SProductInfo unknown;
    unknown.m_sProductId = "no.such.product";
    store->AddProductLink(unknown);

    // Not idle: the link waits.
    menu->ForceState(CMainMenuScreen::eMM_SubMenu);
    menu->ProcessIAPLinks();
    EXPECT_EQ(store->GetProductLinks().size(), 1u);

    // Idle: an unknown product is logged and leaves the list; the menu stays.
    menu->ForceState(CMainMenuScreen::eMM_Idle);
    CCaptureLog log;
    menu->ProcessIAPLinks();
    EXPECT_TRUE(store->GetProductLinks().empty());
    EXPECT_TRUE(log.HasLineContaining("unknown product no.such.product"));
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_Idle);
}

TEST_F(MainMenuAccountTest, TheSignInRewardOf250MedallionsIsGivenOnceAndALaterSignInFindsItGiven)
{
    Profile()->HasSeenLinkNag = true;
    Profile()->HasReceivedLinkNagReward = false;
    Profile()->Medallions = 10;
    SignIn();
    menu->ProcessZelkLoginPrompt();
    EXPECT_EQ(Profile()->Medallions, 260u);
    EXPECT_TRUE(Profile()->HasReceivedLinkNagReward);
    menu->ProcessZelkLoginPrompt();
    EXPECT_EQ(Profile()->Medallions, 260u) << "the next frame gives nothing more";

    // The mark is in what is saved, so a later sign-in, after a restart too, finds it given.
    nlohmann::ordered_json saved;
    ASSERT_TRUE(Profile()->BuildJSON(saved));
    EXPECT_EQ(saved.at("HasReceivedLinkNagReward"), true);
    SignOut();
    menu->ProcessZelkLoginPrompt();
    SignIn();
    menu->ProcessZelkLoginPrompt();
    EXPECT_EQ(Profile()->Medallions, 260u);
}

TEST_F(MainMenuAccountTest, ASignInsBackupNoticeWaitsForItsUploadAndShowsOnceOnTheIdleMenu)
{
    RunMenu();
    CMainMenuScreen::s_bShowBackupNotification = true;
    for (int frame = 0; frame < 10; ++frame)
        Frame(0.05f);
    EXPECT_TRUE(AlertTitles().empty()) << "nothing is backed up yet";

    UploadEnds(true);
    EXPECT_FALSE(CMainMenuScreen::s_bShowBackupNotification);
    for (int frame = 0; frame < 10; ++frame)
        Frame(0.05f);
    EXPECT_EQ(AlertTitles(), std::vector<std::string>{"BACKING UP DATA"});
    EXPECT_FALSE(CMainMenuScreen::s_bBackupNotificationDue);

    // A later upload says nothing more.
    UploadEnds(true);
    for (int frame = 0; frame < 10; ++frame)
        Frame(0.05f);
    EXPECT_EQ(AlertTitles().size(), 1u);
}

TEST_F(MainMenuAccountTest, ANoticeDueWhileTheMenuIsNotIdleWaitsForIt)
{
    CMainMenuScreen::s_bShowBackupNotification = true;
    UploadEnds(true);
    menu->ForceState(CMainMenuScreen::eMM_ShowMenu);
    menu->ProcessBackupNotification();
    EXPECT_TRUE(AlertTitles().empty()) << "a menu still sliding in is left alone";
    menu->ForceState(CMainMenuScreen::eMM_Idle);
    menu->ProcessBackupNotification();
    EXPECT_EQ(AlertTitles(), std::vector<std::string>{"BACKING UP DATA"});
}

TEST_F(MainMenuAccountTest, AFailedUploadOrLoginDropsTheNotice)
{
    CMainMenuScreen::s_bShowBackupNotification = true;
    UploadEnds(false);
    EXPECT_FALSE(CMainMenuScreen::s_bShowBackupNotification) << "nothing tries the upload again";
    UploadEnds(true);
    for (int frame = 0; frame < 10; ++frame)
        Frame(0.05f);
    EXPECT_TRUE(AlertTitles().empty());

    CMainMenuScreen::s_bShowBackupNotification = true;
    BRError error;
    error.m_type = static_cast<BRErrorType>(1);
    error.m_sReason = "refused";
    LoginCompleted failed(BRSessionStateClosedLoginFailed, error);
    bool handled = false;
    menu->HandleEvent(&failed, handled);
    EXPECT_FALSE(CMainMenuScreen::s_bShowBackupNotification);
}

TEST_F(MainMenuAccountTest, TheFirstUploadIsHandledOnceTheMenuIsPastItsStartUp)
{
    // A new account's upload may end while its fresh menu is still coming up.
    menu->ForceState(CMainMenuScreen::eMM_StartupTasks);
    UploadEnds(true);
    menu->ProcessFirstUpload();
    EXPECT_FALSE(CMainMenuScreen::s_bFirstUploadHandled);
    menu->ForceState(CMainMenuScreen::eMM_Idle);
    menu->ProcessFirstUpload();
    EXPECT_TRUE(CMainMenuScreen::s_bFirstUploadHandled);

    // A failed upload is no first upload.
    CMainMenuScreen::s_bFirstUploadSeen = false;
    CMainMenuScreen::s_bFirstUploadHandled = false;
    UploadEnds(false);
    menu->ProcessFirstUpload();
    EXPECT_FALSE(CMainMenuScreen::s_bFirstUploadHandled);
}

TEST_F(MainMenuAccountTest, ASignInThatKeepsTheMenuAsksForTheOnlineMarkWhileTheProfileIsNotValid)
{
    // The sign-in moved the profile into the account's folder and left it not valid; only the
    // online mark makes it valid again, and without it nothing the player does is saved.
    struct SCase
    {
        const char* name;
        BRSessionState state;
        bool valid;
        CMainMenuScreen::eState menuState;
        bool asks;
    };
    const SCase cases[] = {
        {"a switch to the account's own save", BRSessionStateSwitched, false, CMainMenuScreen::eMM_Idle, true},
        {"an existing account", BRSessionStateOpen, false, CMainMenuScreen::eMM_Idle, true},
        {"a switch to a new account", BRSessionStateSwitchedNewUser, false, CMainMenuScreen::eMM_Idle, true},
        {"a profile already valid", BRSessionStateSwitched, true, CMainMenuScreen::eMM_Idle, false},
        {"a menu still starting up", BRSessionStateSwitched, false, CMainMenuScreen::eMM_StartupTasks, false},
        {"a new account's fresh menu", BRSessionStateOpenNewUser, false, CMainMenuScreen::eMM_Idle, false},
        {"a failed login", BRSessionStateClosedLoginFailed, false, CMainMenuScreen::eMM_Idle, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMarkCheckingGame* marking = Start<CMarkCheckingGame>();
        OpenMenu();
        menu->ForceState(c.menuState);
        SignIn();
        if (c.valid)
            Profile()->Validate();
        else
            Profile()->InvalidateProfile();
        BRError error;
        if (c.state == BRSessionStateClosedLoginFailed)
        {
            error.m_type = static_cast<BRErrorType>(1);
            error.m_sReason = "refused";
        }
        LoginCompleted login(c.state, error);
        bool handled = false;
        menu->HandleEvent(&login, handled);
        EXPECT_EQ(marking->checks.size(), c.asks ? 1u : 0u);
        SignOut();
    }
}
