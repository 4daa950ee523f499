// The main menu's rows whose services this platform lacks: adverts, video recording, the platform's
// achievements page, cross-promotion, the challenge button, tournaments and the change-log page.
// Each row does what it should given the service's answer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreInterface.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Platform/WebPopupInterface.h"
#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Events/AdRewardPopupAcceptedEvent.h"
#include "Game/Events/AdWillNotShow.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ChallengePopUp.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/EventRecorder.h"

namespace
{
// Counts the "no advert" answers and the accepted reward offers.
class CAdAnswerCounter : public CObserver<CAdWillNotShow>, public CObserver<CAdRewardPopupAcceptedEvent>
{
public:
    explicit CAdAnswerCounter(CEventManager* events)
    {
        CObserver<CAdWillNotShow>::Subscribe(events);
        CObserver<CAdRewardPopupAcceptedEvent>::Subscribe(events);
    }
    void HandleEvent(CAdWillNotShow* /*event*/, bool& /*handled*/) override { ++noAdvert; }
    void HandleEvent(CAdRewardPopupAcceptedEvent* /*event*/, bool& /*handled*/) override { ++accepted; }
    int noAdvert = 0;
    int accepted = 0;
};

// A platform achievements service whose page can be opened.
class CAchievementsWithViews : public CAchievementScoreInterface
{
public:
    bool GetUserAuthenticated() const override { return authenticated; }
    void AuthenticateUser(bool showInterface) override { calls.push_back(showInterface ? "auth(ui)" : "auth"); }
    bool CanOpenViews() const override { return canOpen; }
    void OpenAchievementView() override { calls.push_back("view"); }
    bool canOpen = true;
    bool authenticated = false;
    std::vector<std::string> calls;
};

class MainMenuServiceRowsTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        Start();
        menu = new CMainMenuScreen(Bag());
        game->m_pScreenManager->Load(menu, new SMainMenuScreenData(), 0.0f, SCREEN_FLAG_REPLACE_CHILDREN);
        menu->ForceState(CMainMenuScreen::eMM_Idle);
    }
    void TearDown() override
    {
        BRManager::GetManager()->GetSessionModule()->StoreAccessToken(BRAccessToken());
        Tournament::Settings::ResetToDefaults();
        StartedGameTest::TearDown();
    }
    CGameSystemPointers* Bag() const { return game->GetGamePointers(); }

    CMainMenuScreen* menu = nullptr;
};
} // namespace

TEST_F(MainMenuServiceRowsTest, AdvertRowsHearThatNoAdvertIsAvailableAndTheMenuStaysIdle)
{
    CAdAnswerCounter answers(Bag()->m_pEventManager);
    struct SCase
    {
        const char* row;
        const char* logged;
        int noAdvert;
        int accepted;
    };
    const SCase cases[] = {
        {"AD", "No advert available for interstitial (reward none, from none)", 1, 0},
        {"ConfirmYesVideoMedallions", "No advert available for rewarded (reward medallions, from SelectMode)", 1, 0},
        {"ConfirmYesVideoEnergy", "No advert available for rewarded (reward energy, from SelectMode)", 1, 0},
        {"AlertOkRewardsVideoFreeEntry", nullptr, 0, 1},
        {"WatchAd", nullptr, 0, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.row);
        answers.noAdvert = answers.accepted = 0;
        CCaptureLog log;
        menu->HandleButton(c.row, c.row == std::string("WatchAd") ? "Medallions" : "");
        Bag()->m_pEventManager->ProcessQueue();
        if (c.logged)
        {
            EXPECT_TRUE(log.HasLineContaining(c.logged));
        }
        EXPECT_EQ(answers.noAdvert, c.noAdvert);
        EXPECT_EQ(answers.accepted, c.accepted);
        EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_Idle);
        EXPECT_FALSE(menu->IsWaitingForVideo()) << "no offer was made, so nothing waits for the advert";
    }
}

TEST_F(MainMenuServiceRowsTest, ADeclinedAdvertIsReportedAndTheModeOpens)
{
    CProfileAnalytics analytics;
    menu->m_sHitButton = "AssaultMode";
    menu->HandleButton("ConfirmNoVideoEnergy", "");
    const auto declined = analytics.Named("videoDeclined");
    ASSERT_EQ(declined.size(), 1u);
    EXPECT_EQ(declined[0].pairs.at("video_provider"), "none");
    EXPECT_EQ(declined[0].pairs.at("reward_type"), "energy");
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_InScreen);
    const bool modeOpened = game->m_pScreenManager->GetScreenRecursive("RoomSelectScreen") ||
                            game->m_pScreenManager->GetScreenRecursive("ZelkMatchmakingScreen");
    EXPECT_TRUE(modeOpened);
    EXPECT_FALSE(menu->ShowVideoPrompt()) << "no provider, so no offer";
}

TEST_F(MainMenuServiceRowsTest, ThePlatformAchievementsRowOpensThePageOrSignsInOnlyWhereThePlatformHasViews)
{
    CAchievementsWithViews achievements;
    CAchievementScoreInterface* kept = Bag()->m_pAchievementInterface;
    Bag()->m_pAchievementInterface = &achievements;
    struct SCase
    {
        bool canOpen;
        bool authenticated;
        const char* call; // null: none
    };
    const SCase cases[] = {{false, true, nullptr}, {true, true, "view"}, {true, false, "auth(ui)"}};
    for (const SCase& c : cases)
    {
        achievements.canOpen = c.canOpen;
        achievements.authenticated = c.authenticated;
        achievements.calls.clear();
        menu->HandleButton("TPServices", "");
        if (c.call)
        {
            EXPECT_EQ(achievements.calls, std::vector<std::string>{c.call});
        }
        else
        {
            EXPECT_TRUE(achievements.calls.empty());
        }
    }
    Bag()->m_pAchievementInterface = kept;

    // This platform's own service has no page: nothing happens.
    menu->HandleButton("TPServices", "");
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_Idle);
}

TEST_F(MainMenuServiceRowsTest, VideoSharingAndCrossPromotionRowsWithoutTheirServices)
{
    CProfileAnalytics analytics;
    {
        CCaptureLog log;
        menu->HandleButton("Everyplay", "");
        EXPECT_TRUE(log.HasLineContaining("Match recording is not available on this platform"));
    }
    struct SCase
    {
        const char* link;
        bool opened;
    };
    const SCase cases[] = {{"", false}, {"https://example.com/other-game", true}, {"file:///etc/passwd", false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.link);
        analytics.events.clear();
        menu->SetCrossPromoLink(c.link);
        CCaptureLog log;
        menu->HandleButton("CrossPromo", "");
        const auto clicks = analytics.Named("CrossPromoClick");
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_EQ(clicks[0].pairs.at("clicked"), "1");
        EXPECT_EQ(clicks[0].pairs.at("type"), "small");
        EXPECT_EQ(clicks[0].pairs.at("URL"), c.link);
        EXPECT_EQ(log.HasLineContaining("No desktop to open"), c.opened);
    }
}

TEST_F(MainMenuServiceRowsTest, TheChallengeButtonQueuesItsPopupOnlyFromTheIdleMenuOrASubMenu)
{
    struct SCase
    {
        CMainMenuScreen::eState state;
        bool queued;
    };
    const SCase cases[] = {{CMainMenuScreen::eMM_Idle, true},
                           {CMainMenuScreen::eMM_SubMenu, true},
                           {CMainMenuScreen::eMM_LeaveMenu, false},
                           {CMainMenuScreen::eMM_InScreen, false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.state);
        menu->DiscardPopups(true);
        menu->ForceState(c.state);
        menu->HandleButton("RazeviChallenge", "");
        ASSERT_EQ(menu->IsPopupQueued("ChallengePopUp"), c.queued);
        if (!c.queued)
            continue;
        const COpenMenuPopupEvent& request = menu->GetPopupQueue().front();
        EXPECT_EQ(request.iDepth, -10);
        EXPECT_TRUE(request.bUnique);
        EXPECT_TRUE(request.bKeepOnDiscard);
        EXPECT_NE(dynamic_cast<const SChallengePopUpScreenData*>(request.pScreenData.get()), nullptr);
    }
}

TEST_F(MainMenuServiceRowsTest, NotPlayingTheLiveMatchupLeavesTheCurrentTournament)
{
    struct SCase
    {
        const char* name;
        bool signedIn;
        bool success;
        Tournament::EError::Enum error;
        const char* logged;
    };
    const SCase cases[] = {
        {"not signed in", false, false, Tournament::EError::ERR_TOURNAMENT_INTERNAL_REACHABILITY,
         "Tournament request Leave refused: not logged in"},
        {"signed in, not listed", true, true, Tournament::EError::ERR_TOURNAMENT_NO_ERROR, ""},
    };
    ASSERT_NE(Bag()->m_pTournamentService, nullptr);
    Tournament::STournamentData data;
    data.id = "weekly-7";
    data.players = {"someone-else"};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A leave's answer empties the service's context, refused or not: set it for each case.
        Bag()->m_pTournamentService->GetRegularContext().record = data;
        if (c.signedIn)
        {
            BRSession* session = BRManager::GetManager()->GetSessionModule();
            session->StoreAccessToken(BRAccessToken(BRMessageSession{"session-of-the-test", 4102444800000ull}));
            BRResponseUser user;
            user.brapiID = "menu-player";
            session->SetUserDetails(user);
            BRManager::GetManager()->StoreServerTime(1700000000000);
        }
        CEventRecorder<Tournament::LeaveTournamentResultEvent> heard(Bag()->m_pEventManager);
        CCaptureLog log;
        menu->HandleButton("ConfirmNo_ActiveTournamentMatch", "");
        ASSERT_EQ(heard.seen.size(), 1u) << "the leave request answers";
        EXPECT_EQ(heard.seen[0].success, c.success);
        EXPECT_EQ(heard.seen[0].error, c.error);
        EXPECT_EQ(heard.seen[0].tournament.id, "weekly-7") << "the service's current tournament";
        if (*c.logged != '\0')
        {
            EXPECT_TRUE(log.HasLineContaining(c.logged));
        }
    }
}

TEST_F(MainMenuServiceRowsTest, TournamentsSwitchedOffByTheServerSettingsShowTheirAlert)
{
    // Signed in, with the tournament room, and the tutorial played.
    BRAccessToken token;
    token.sessionID = "session-of-the-test";
    token.expires = 4102444800000ull;
    BRManager::GetManager()->GetSessionModule()->StoreAccessToken(token);
    const nlohmann::json rooms = nlohmann::json::array({{{"name", "Current_Tournament"}}});
    Bag()->m_pRoomDataList->RebuildCache(rooms.get<JSONArray>(), true);
    ASSERT_NE(Bag()->m_pRoomDataList->GetRoomByName("Current_Tournament"), nullptr);
    Bag()->m_pPlayerProfile->TipsSeen |= 0x08000000;

    const nlohmann::json settings = {{"enabled", false},
                                     {"tournaments_disabled_title", "CLOSED"},
                                     {"tournaments_disabled_message", "Back on Monday"}};
    Tournament::Settings::ReadFromSKU(settings, Bag());
    menu->HandleButton("Tournaments", "");
    auto* alert = game->m_pScreenManager->GetScreenRecursive<CAlertScreen>("AlertScreen");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_Idle) << "the state is not changed";
    EXPECT_TRUE(menu->m_sHitButton.empty());

    // Switched on again, the menu opens the tournaments.
    Tournament::Settings::ReadFromSKU(nlohmann::json{{"enabled", true}}, Bag());
    game->m_pScreenManager->Unload(alert);
    menu->HandleButton("Tournaments", "");
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_OpenSubMenu);
}

TEST_F(MainMenuServiceRowsTest, TheChangeLogIsAskedOfTheWebViewWhichLogsItAndItsBlockingScreenGoesAgain)
{
    game->ConnectivityChanged(REACH_NOT_REACHABLE);
    menu->HandleButton("ChangeLog", "");
    EXPECT_EQ(menu->GetWebPopup(), nullptr) << "offline: nothing";

    game->ConnectivityChanged(REACH_REACHABLE);
    CCaptureLog log;
    menu->HandleButton("ChangeLog", "");
    ASSERT_NE(menu->GetWebPopup(), nullptr);
    EXPECT_TRUE(menu->IsWebPopupOpen());
    const std::string url = menu->GetWebPopup()->GetLastURL();
    EXPECT_NE(url.find("changelog?version=100&platform=osx"), std::string::npos) << url;
    EXPECT_TRUE(log.HasLineContaining("No web view on this platform to show"));

    // Headless, the menu's textures never finish loading, so the screen manager holds it in its
    // initialising state and the game's frame never reaches the menu's own step.
    Frame(0.016f);
    EXPECT_EQ(static_cast<CBaseScreen*>(menu)->GetState(), SCREEN_INITIALISING);
    EXPECT_TRUE(menu->IsWebPopupOpen());

    // The menu's next step finds the page not showing and takes it down with its blocking screen.
    SGameTime time;
    time.fDeltaTime = 0.016f;
    menu->Process(time);
    Frame(0.016f);
    EXPECT_FALSE(menu->IsWebPopupOpen());
    EXPECT_EQ(menu->GetWebPopup(), nullptr);
    EXPECT_EQ(game->m_pScreenManager->GetScreenRecursive("BRLoginInputBlockingScreen"), nullptr);
}

namespace
{
// An ad handler that wants the offer of an advert before the next battle and has one to show.
class CAdsBeforeABattle : public C_AdHandler
{
public:
    using C_AdHandler::C_AdHandler;
    bool CanShowAds(const std::string& /*kind*/) const override { return true; }
    bool IsWaitingForVideoPrompt() const override { return true; }
};
} // namespace

TEST_F(MainMenuServiceRowsTest, AGameModeWaitsForTheAdvertOfferAndOpensOnceItIsDeclined)
{
    C_AdHandler* kept = Bag()->m_pAdHandler;
    CAdsBeforeABattle ads(Bag());
    Bag()->m_pAdHandler = &ads;
    const auto modeOpen = [this]
    {
        return game->m_pScreenManager->GetScreenRecursive("RoomSelectScreen") != nullptr ||
               game->m_pScreenManager->GetScreenRecursive("ZelkMatchmakingScreen") != nullptr;
    };

    // The offer comes first: nothing opens and the mode is kept for the answer.
    menu->m_sHitButton = "AssaultMode";
    menu->m_pPendingScreenData = std::make_unique<SMatchMakingScreenData>();
    menu->ActOnHitButton(CMainMenuScreen::eMM_InScreen);
    EXPECT_NE(game->m_pScreenManager->GetScreenRecursive("ConfirmationScreen"), nullptr);
    EXPECT_FALSE(modeOpen());
    EXPECT_EQ(menu->m_sHitButton, "AssaultMode");
    EXPECT_EQ(menu->m_pPendingScreenData, nullptr) << "the pending data is dropped";
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_InScreen);

    // While an advert plays the mode still waits; no second offer is made.
    ads.m_bAdInProgress = true;
    menu->ActOnHitButton(CMainMenuScreen::eMM_InScreen);
    EXPECT_FALSE(modeOpen());
    EXPECT_EQ(menu->m_sHitButton, "AssaultMode");
    ads.m_bAdInProgress = false;

    // Declined: the mode opens, and the hit button is used up.
    menu->HandleButton("ConfirmNoVideoMedallions", "");
    EXPECT_TRUE(modeOpen());
    EXPECT_TRUE(menu->m_sHitButton.empty());
    Bag()->m_pAdHandler = kept;
}

TEST_F(MainMenuServiceRowsTest, TheAchievementsSignInIsTriedOnceARunWhenTheMenuHasSlidInSignedOut)
{
    CAchievementsWithViews achievements;
    CAchievementScoreInterface* kept = Bag()->m_pAchievementInterface;
    Bag()->m_pAchievementInterface = &achievements;
    const bool triedBefore = CMainMenuScreen::s_bTriedAuthenticateAchievementScoreInterface;
    auto step = [this]
    {
        FinishAssetLoads(*game);
        Frame(1.0f / 60.0f);
    };
    for (int frame = 0; frame < 600 && static_cast<CBaseScreen*>(menu)->GetState() != SCREEN_RUNNING; ++frame)
        step();
    auto slideIn = [&]
    {
        menu->ChangeState(CMainMenuScreen::eMM_ShowMenu);
        for (int frame = 0; frame < 600 && menu->GetState() != CMainMenuScreen::eMM_Idle; ++frame)
            step();
        ASSERT_EQ(menu->GetState(), CMainMenuScreen::eMM_Idle);
    };

    // Signed in already: nothing is asked, and the try stays for later.
    CMainMenuScreen::s_bTriedAuthenticateAchievementScoreInterface = false;
    achievements.authenticated = true;
    ASSERT_NO_FATAL_FAILURE(slideIn());
    EXPECT_TRUE(achievements.calls.empty());

    // Signed out: one sign-in with its interface, and none the next time the menu slides in.
    achievements.authenticated = false;
    ASSERT_NO_FATAL_FAILURE(slideIn());
    EXPECT_EQ(achievements.calls, std::vector<std::string>{"auth(ui)"});
    ASSERT_NO_FATAL_FAILURE(slideIn());
    EXPECT_EQ(achievements.calls, std::vector<std::string>{"auth(ui)"});

    CMainMenuScreen::s_bTriedAuthenticateAchievementScoreInterface = triedBefore;
    Bag()->m_pAchievementInterface = kept;
}
