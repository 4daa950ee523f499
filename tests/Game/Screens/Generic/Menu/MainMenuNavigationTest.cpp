// The main menu's navigation requests: a match to watch, a tournament's matchup and page, the
// answers to private-match invitations, and the challenge button of a live challenge; and its
// reward fetches: the waiter of a slow fetch and the war chest only for a clan's members.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/CurrentLeaderboardIDEvent.h"
#include "Game/Objects/Leaderboards/LeaderboardFetchTasks.h"
#include "Game/Objects/Leaderboards/LeaderboardType.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Matchmaking/PrivateMatchInvite.h"
#include "Game/Objects/Guilds/GuildStructs.h"
#include "Game/Objects/Profile/GuildJoinInfo.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/Leaderboards/LeaderboardSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ChallengePopUp.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/InputBlockScreen.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySelectScreenData.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/services/ServicesDouble.h"
#include "tests/services/SignedPost.h"

namespace
{
// A screen that only carries a name, standing for the screens the menu looks for.
class CNavigationStandIn : public CQuibsBaseScreen
{
public:
    CNavigationStandIn(const std::string& name, CGameSystemPointers* pointers) : CQuibsBaseScreen(name, pointers) {}
    void Process(const SGameTime& /*time*/) override {}
    void Draw() override {}
};

class MainMenuNavigationTest : public StartedGameTest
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
    CGameSystemPointers* Bag() const { return game->GetGamePointers(); }
    CNavigationStandIn* OpenStandIn(const std::string& name)
    {
        auto* screen = new CNavigationStandIn(name, Bag());
        game->m_pScreenManager->Load(screen, nullptr, -5.0f, 0);
        return screen;
    }
    bool Watch()
    {
        CWatchMatchEvent watch("MATCH1", "DeepLink");
        bool handled = false;
        menu->HandleEvent(&watch, handled);
        return handled;
    }

    CMainMenuScreen* menu = nullptr;
};
} // namespace

TEST_F(MainMenuNavigationTest, AWatchRequestWaitsWhileALobbyIsOpenThenOpensTheReplayBrowserOnTheMatch)
{
    CNavigationStandIn* lobby = OpenStandIn("LobbyScreen");
    for (int frame = 0; frame < 3; ++frame)
    {
        EXPECT_TRUE(Watch()) << "taken, and asked again later";
        EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_Idle);
    }
    game->m_pScreenManager->Unload(lobby);
    Frame(0.016f);

    EXPECT_TRUE(Watch());
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_LeaveMenu);
    EXPECT_EQ(menu->m_sHitButton, "Lumo");
    const auto* data = dynamic_cast<const Replays::CReplaySelectScreenData*>(menu->m_pPendingScreenData.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->sMatchID, "MATCH1");
    EXPECT_EQ(data->sWatchSource, "DeepLink");
    EXPECT_EQ(data->iCategory, 1);
}

TEST_F(MainMenuNavigationTest, AWatchRequestIsLeftToAnOpenReplayBrowserAndWaitsOutsideTheMenusStates)
{
    OpenStandIn("ReplaySelectScreen");
    EXPECT_FALSE(Watch()) << "the browser hears it itself";
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_Idle);

    menu->ForceState(CMainMenuScreen::eMM_StartupTasks);
    EXPECT_TRUE(Watch());
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_StartupTasks);
    EXPECT_TRUE(menu->m_sHitButton.empty());
}

TEST_F(MainMenuNavigationTest, ATournamentMatchupAsksToPlayUnlessTheTournamentIsOpen)
{
    struct SCase
    {
        bool waiting;
        const char* action;
        const char* no;
    };
    for (const SCase& c :
         {SCase{true, "_PendingTournamentMatch", "NOT YET"}, SCase{false, "_ActiveTournamentMatch", "FORFEIT"}})
    {
        SCOPED_TRACE(c.action);
        menu->DiscardPopups(true);
        Tournament::PendingMatchupEvent matchup;
        matchup.waiting = c.waiting;
        matchup.matchupPlayerIDs = {"me", "them"};
        matchup.slot = 1;
        matchup.opponentName = "Bo%s";
        bool handled = false;
        menu->HandleEvent(&matchup, handled);
        ASSERT_EQ(menu->GetPopupQueue().size(), 1u);
        const COpenMenuPopupEvent& queued = menu->GetPopupQueue().front();
        EXPECT_EQ(queued.sScreenName, "ConfirmationScreen");
        EXPECT_TRUE(queued.bUnique);
        const auto* data = dynamic_cast<const SConfirmationScreenData*>(queued.pScreenData.get());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->buttonNameSuffix, c.action);
        EXPECT_EQ(data->yesText, "GO");
        EXPECT_EQ(data->noText, c.no);
        if (!c.waiting)
        {
            // The live matchup's title is text 233, its message text 234 naming the opponent, whose
            // name is never read as a format.
            EXPECT_EQ(data->title, Tournament::AnnouncementText(Bag()->m_pLoc, 233u));
            EXPECT_FALSE(data->title.empty());
            EXPECT_NE(data->message.find("Bo%s"), std::string::npos) << data->message;
        }
    }

    menu->DiscardPopups(true);
    OpenStandIn("TournamentScreen");
    Tournament::PendingMatchupEvent matchup;
    bool handled = false;
    menu->HandleEvent(&matchup, handled);
    Tournament::GoToTournamentEvent go(Tournament::STournamentPublicData("t1"));
    menu->HandleEvent(&go, handled);
    EXPECT_TRUE(menu->GetPopupQueue().empty());
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_Idle);
}

TEST_F(MainMenuNavigationTest, GoingToATournamentLeavesForItsPage)
{
    Tournament::GoToTournamentEvent go(Tournament::STournamentPublicData("t1"));
    bool handled = false;
    menu->HandleEvent(&go, handled);
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_LeaveSubMenu);
    EXPECT_EQ(menu->m_sHitButton, "Tournaments");
    const auto* data = dynamic_cast<const Tournament::STournamentScreenData*>(menu->m_pPendingScreenData.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->tournament.id, "t1");
    EXPECT_EQ(data->returnScreen, "MainMenuScreen");
}

TEST_F(MainMenuNavigationTest, AnInvitationIsHandledOnlyFromTheMenusQuietStates)
{
    const std::pair<CMainMenuScreen::eState, bool> states[] = {
        {CMainMenuScreen::eMM_Idle, true},       {CMainMenuScreen::eMM_SubMenu, true},
        {CMainMenuScreen::eMM_InScreen, true},   {CMainMenuScreen::eMM_StartupTasks, false},
        {CMainMenuScreen::eMM_LeaveMenu, false}, {CMainMenuScreen::eMM_ReturnToMenu, false},
    };
    for (const auto& [state, handles] : states)
    {
        menu->ForceState(state);
        EXPECT_EQ(menu->ShouldHandlePrivateMatchInvite(), handles) << state;
        EXPECT_EQ(menu->ShouldShowToastNotification(),
                  state != CMainMenuScreen::eMM_Idle && state != CMainMenuScreen::eMM_SubMenu)
            << state;
    }
    menu->ForceState(CMainMenuScreen::eMM_Idle);
    OpenStandIn("LobbyScreen");
    EXPECT_FALSE(menu->ShouldHandlePrivateMatchInvite()) << "a lobby is in the way";
}

TEST_F(MainMenuNavigationTest, AnAcceptedOrJoinedInvitationLeavesForTheMatchmaking)
{
    CPrivateMatchInvite invite;
    invite.matchID = "M42";
    invite.inviterStats.Name = "Inviter";
    RoomInfo room;
    room.name = "Arena_Bronze";
    room.index = 3;
    room.gameMode = 2;
    CMatchmakingBlueprint blueprint;
    menu->HandlePrivateMatchAccepted(invite, blueprint, room);
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_LeaveSubMenu);
    EXPECT_EQ(menu->m_sHitButton, "ZelkMatchmakingScreen");
    auto* data = dynamic_cast<const SMatchMakingScreenData*>(menu->m_pPendingScreenData.get());
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->bPrivateMatch);
    EXPECT_TRUE(data->bJoinPrivateMatch);
    EXPECT_EQ(data->sPrivateMatchID, "M42");
    EXPECT_EQ(data->eGameMode, GM_Arena);
    EXPECT_EQ(data->uRoomIndex, 3u);
    EXPECT_EQ(data->opponentStats.Name, "Inviter");

    menu->ForceState(CMainMenuScreen::eMM_Idle);
    menu->HandlePrivateMatchJoined("M43", blueprint);
    data = dynamic_cast<const SMatchMakingScreenData*>(menu->m_pPendingScreenData.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->sPrivateMatchID, "M43");
    EXPECT_EQ(data->sJoinMatchID, "M43");
    EXPECT_EQ(data->sReturnScreen, "PlayWithFriendsScreen");
}

TEST_F(MainMenuNavigationTest, AnActiveUnwonChallengeGetsItsButtonAndNewSettingsRemoveIt)
{
    CPlayerProfileV1* profile = Bag()->m_pPlayerProfile;
    const uint64_t now = static_cast<uint64_t>(BRManager::GetTimeMS());
    const auto event = [](const std::string& id, uint64_t start, uint64_t end)
    {
        return nlohmann::json{{"type", "keshb_razevichallenge"},
                              {"start", start},
                              {"end", end},
                              {"id", id},
                              {"rewards", nlohmann::json::array()},
                              {"metadata", nlohmann::json::object()}};
    };
    CSpecialEvents::Get()->LoadSpecialEventList(nlohmann::json::array(
        {event("live", now - 1000, now + 90061000), event("later", now + 100000000, now + 200000000)}));
    profile->ChallengeRewardsReceived = {"gone", "later"};

    menu->UpdateChallengeButton();
    ASSERT_NE(menu->GetChallengeButton(), nullptr);
    EXPECT_EQ(menu->GetChallengeButton()->GetName(), "RazeviChallenge");
    ASSERT_NE(menu->GetChallengeEvent(), nullptr);
    EXPECT_EQ(menu->GetChallengeEvent()->id, "live");
    EXPECT_EQ(profile->ChallengeRewardsReceived, (std::vector<std::string>{"later"}))
        << "an id whose event is gone is forgotten; one that exists stays";
    ASSERT_NE(menu->GetChallengeTimeText(), nullptr);
    EXPECT_FALSE(menu->GetChallengeTimeText()->GetText().empty());

    BRSKUSettingsUpdatedEvent updated;
    bool handled = false;
    menu->HandleEvent(&updated, handled);
    EXPECT_EQ(menu->GetChallengeButton(), nullptr);
    EXPECT_EQ(menu->GetChallengeEvent(), nullptr);

    // Won already: no button.
    profile->ChallengeRewardsReceived.push_back("live");
    menu->UpdateChallengeButton();
    EXPECT_EQ(menu->GetChallengeButton(), nullptr);
}

TEST_F(MainMenuNavigationTest, NewLiveEventsUnderAnOpenMenuLeaveTheChallengeButtonAndItsPopupReadingTheirOwnCopy)
{
    const uint64_t now = static_cast<uint64_t>(BRManager::GetTimeMS());
    const auto events = [now](const std::string& id, int reward)
    {
        return nlohmann::json::array({nlohmann::json{{"type", "keshb_razevichallenge"},
                                                     {"start", now - 1000},
                                                     {"end", now + 90061000},
                                                     {"id", id},
                                                     {"rewards", nlohmann::json::array()},
                                                     {"metadata", {{"gameId", "ghost_" + id}, {"reward", reward}}}}});
    };
    CSpecialEvents::Get()->LoadSpecialEventList(events("first", 300));
    menu->UpdateChallengeButton();
    ASSERT_NE(menu->GetChallengeButton(), nullptr);

    // The live events are replaced (as the content settings do) while the button stands.
    CSpecialEvents::Get()->LoadSpecialEventList(events("second", 700));
    menu->UpdateChallengeButton();
    ASSERT_NE(menu->GetChallengeEvent(), nullptr);
    EXPECT_EQ(menu->GetChallengeEvent()->id, "first") << "the button keeps the challenge it was made for";
    EXPECT_EQ(menu->GetChallengeEvent()->gameId, "ghost_first");
    EXPECT_EQ(menu->GetChallengeEvent()->reward, 300);
    EXPECT_FALSE(menu->GetChallengeTimeText()->GetText().empty());

    // The popup asked for from it carries its own copy too, and outlives the list once more.
    menu->DiscardPopups(true);
    menu->HandleButton("RazeviChallenge", "");
    CSpecialEvents::Get()->LoadSpecialEventList(nlohmann::json::array());
    ASSERT_TRUE(menu->IsPopupQueued("ChallengePopUp"));
    const auto* data = dynamic_cast<const SChallengePopUpScreenData*>(menu->GetPopupQueue().front().pScreenData.get());
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->challenge != nullptr);
    EXPECT_EQ(data->challenge->gameId, "ghost_first");
    EXPECT_EQ(data->challenge->reward, 300);
}

TEST_F(MainMenuNavigationTest, TheWeeklyCountdownShowsTheTwoLargestPartsOfTheTimeLeft)
{
    ASSERT_NE(menu->GetLeaderboardsTimeText(), nullptr);
    menu->ProcessLeaderboards(0.016f);
    EXPECT_EQ(menu->GetLeaderboardsTimeText()->GetText(), " ") << "no board known yet";

    BRManager::GetManager()->StoreServerTime(1700000000000);
    NLeaderboard::CCurrentLeaderboardIDEvent board(true, 0, "", "WeeklyMedallions:2810");
    board.m_uUpdatedAtMS = static_cast<uint64_t>(BRManager::GetTimeMS());
    // 1 day, 1 hour, 1 minute and 1 second, and half a second for the test's own time.
    board.m_uRemainingMS = 90061000 + 500;
    Bag()->m_pPlayerProfile->CurrentLeaderboard = board;
    menu->ProcessLeaderboards(0.016f);
    const std::string shown = menu->GetLeaderboardsTimeText()->GetText();
    EXPECT_EQ(shown, "Ends in " + Bag()->m_pLoc->GetDurationDisplayFull(90061, false, 2));
    EXPECT_NE(shown, "Ends in " + Bag()->m_pLoc->GetDurationDisplayFull(90061, false, 3)) << "two parts, not three";
}

TEST_F(MainMenuNavigationTest, ALadderSeasonsRewardThatCannotBeFetchedSaysSoAndWaitsForTheNextRun)
{
    // Signed in from a stored token, but no services answer: the season's standing cannot come.
    game->ConnectivityChanged(REACH_REACHABLE);
    BRManager::GetManager()->GetSessionModule()->StoreAccessToken(
        BRAccessToken(BRMessageSession{"stored-token", 4102444800000ull}));
    CMainMenuScreen::s_bProfileLoaded = true;
    CPlayerProfileV1* profile = Bag()->m_pPlayerProfile;
    profile->PendingSeason = {"Winter", "ev9", "S9", 10, 20, R"([{"banding":0,"medallions":50}])"};

    menu->ProcessLadders(0.016f);
    ASSERT_NE(menu->GetLadderTask(), nullptr) << "a quiet idle menu fetches the ended season's standing";
    EXPECT_EQ(menu->GetLastRewardedSeasonID(), "S9");
    ASSERT_TRUE(StepUntil(
        [this]
        {
            Frame(0.016f);
            menu->ProcessLadders(0.016f);
        },
        [this] { return menu->GetLadderTask() == nullptr; }));

    auto* alert = game->m_pScreenManager->GetScreenRecursive<CAlertScreen>("AlertScreen");
    ASSERT_NE(alert, nullptr);
    ASSERT_NE(alert->GetTitleText(), nullptr);
    EXPECT_EQ(alert->GetTitleText()->GetText(), "Still Waiting For Rewards");
    EXPECT_FALSE(profile->IsLadderSeasonProcessed("S9")) << "the reward waits for a fetch that works";
    menu->ProcessLadders(0.016f);
    EXPECT_EQ(menu->GetLadderTask(), nullptr) << "not asked again in this run";
    CMainMenuScreen::s_bProfileLoaded = false;
}

TEST_F(MainMenuNavigationTest, NoRewardFetchStartsWhileAPopupIsOpen)
{
    game->ConnectivityChanged(REACH_REACHABLE);
    BRManager::GetManager()->GetSessionModule()->StoreAccessToken(
        BRAccessToken(BRMessageSession{"stored-token", 4102444800000ull}));
    CMainMenuScreen::s_bProfileLoaded = true;
    Bag()->m_pPlayerProfile->LeaderboardAwaitingReward = "WeeklyMedallions:2810";
    // The week's award bands, as the server settings give them.
    for (const NLeaderboard::EType::Enum type :
         {NLeaderboard::EType::FRIENDS, NLeaderboard::EType::REGION, NLeaderboard::EType::WORLD})
    {
        ASSERT_NE(Bag()->m_pWeeklyAwards[type], nullptr);
        ASSERT_TRUE(Bag()->m_pWeeklyAwards[type]->LoadFromAwardString(R"([{"banding":0,"medallions":10}])"));
    }

    CNavigationStandIn* alert = OpenStandIn("AlertScreen");
    menu->ProcessLeaderboards(0.016f);
    EXPECT_EQ(menu->GetRewardTask(), nullptr) << "an open popup holds the fetch back";
    EXPECT_EQ(menu->GetLastRewardedBoardID(), "");

    game->m_pScreenManager->Unload(alert);
    menu->ProcessLeaderboards(0.016f);
    EXPECT_NE(menu->GetRewardTask(), nullptr) << "with the popup closed the week's fetch starts";
    EXPECT_EQ(menu->GetLastRewardedBoardID(), "WeeklyMedallions:2810");
    CMainMenuScreen::s_bProfileLoaded = false;
}

namespace
{
// The weekly reward fetch from a quiet idle menu: signed in from a stored token, the profile
// loaded, a week awaiting its reward and that week's award bands in place.
class MainMenuRewardFetchTest : public MainMenuNavigationTest
{
protected:
    void SetUp() override
    {
        // A services address on this machine that answers every request as not found: requests
        // travel, and end only in a later frame.
        services.Server().Post(".*",
                               [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
        services.Server().Get(".*",
                              [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
        ASSERT_TRUE(services.Start());
        SServicesSettings settings;
        settings.url = services.BaseUrl();
        settings.Apply();
        MainMenuNavigationTest::SetUp();
        game->ConnectivityChanged(REACH_REACHABLE);
        BRManager::GetManager()->GetSessionModule()->StoreAccessToken(
            BRAccessToken(BRMessageSession{"stored-token", 4102444800000ull}));
        CMainMenuScreen::s_bProfileLoaded = true;
        Bag()->m_pPlayerProfile->LeaderboardAwaitingReward = "WeeklyMedallions:2810";
        for (const NLeaderboard::EType::Enum type :
             {NLeaderboard::EType::FRIENDS, NLeaderboard::EType::REGION, NLeaderboard::EType::WORLD})
        {
            ASSERT_NE(Bag()->m_pWeeklyAwards[type], nullptr);
            ASSERT_TRUE(Bag()->m_pWeeklyAwards[type]->LoadFromAwardString(R"([{"banding":0,"medallions":10}])"));
        }
        // The bands of the week awaiting its reward, kept when that week ended.
        for (std::string& bands : Bag()->m_pPlayerProfile->PreviousWeeklyRewards)
            bands = R"([{"banding":0,"medallions":10}])";
    }
    void TearDown() override
    {
        CMainMenuScreen::s_bProfileLoaded = false;
        MainMenuNavigationTest::TearDown();
        BREndpoints::SetSettings(SBREndpointSettings());
        services.Stop();
    }
    // The text of the waiter the fetch put up, or "" without one.
    std::string WaiterText() const
    {
        auto* waiter = game->m_pScreenManager->GetScreenRecursive<CInputBlockScreen>("InputBlockScreen");
        return waiter && waiter->GetMessageText() ? waiter->GetMessageText()->GetText() : std::string();
    }

    CLoopbackHttpServer services;
};
} // namespace

TEST_F(MainMenuRewardFetchTest, ASlowFetchSaysItIsTakingLongerAfterTenSecondsAndAFailedOneLeavesTheRewardsDue)
{
    menu->ProcessLeaderboards(0.016f);
    ASSERT_NE(menu->GetRewardTask(), nullptr);
    EXPECT_EQ(WaiterText(), "Fetching Leaderboard Rewards...");

    // No frame passes, so the fetch's requests stay unfinished while the menu's time runs on.
    menu->ProcessLeaderboards(9.9f);
    ASSERT_NE(menu->GetRewardTask(), nullptr);
    EXPECT_EQ(WaiterText().find("Taking longer than expected"), std::string::npos) << "9.9 s is not yet slow";
    menu->ProcessLeaderboards(0.2f);
    ASSERT_NE(menu->GetRewardTask(), nullptr) << "still waiting";
    EXPECT_EQ(WaiterText(),
              "Fetching Leaderboard Rewards...\n\nTaking longer than expected\nPlease check your connection");

    // Every board's request fails: the player is told, and the week's rewards stay due.
    ASSERT_TRUE(StepUntil(
        [this]
        {
            Frame(0.016f);
            menu->ProcessLeaderboards(0.016f);
        },
        [this] { return menu->GetRewardTask() == nullptr; }));
    auto* alert = game->m_pScreenManager->GetScreenRecursive<CAlertScreen>("AlertScreen");
    ASSERT_NE(alert, nullptr);
    ASSERT_NE(alert->GetTitleText(), nullptr);
    EXPECT_EQ(alert->GetTitleText()->GetText(), "Still Waiting For Rewards");
    for (const NLeaderboard::EType::Enum type : {NLeaderboard::EType::REGION, NLeaderboard::EType::WORLD})
        EXPECT_FALSE(Bag()->m_pPlayerProfile->IsLeaderboardRewardProcessed(type)) << type;
}

namespace
{
// Whose clan's war chest is fetched once the week's rewards are in.
struct SWarChestCase
{
    const char* what;
    bool pending;
    uint64_t leaveMS;
    bool fetches;
};

class MainMenuWarChestTest : public MainMenuRewardFetchTest, public ::testing::WithParamInterface<SWarChestCase>
{
};

const SWarChestCase kWarChestCases[] = {
    {"Member", false, 0, true},
    {"Applicant", true, 0, false},
    {"FormerMember", false, 1000, false},
};
} // namespace

TEST_P(MainMenuWarChestTest, APendingClanMemberNeverStartsAWarChestFetch)
{
    const SWarChestCase& c = GetParam();
    CProfileAnalytics analytics;
    CPlayerProfileV1* profile = Bag()->m_pPlayerProfile;
    profile->Guilds = {SGuildJoinInfo{"g1", "Keepers", 10, c.leaveMS, c.pending, c.leaveMS != 0}};
    profile->ProcessedWarChest = false;
    menu->ProcessLeaderboards(0.016f);
    ASSERT_NE(menu->GetRewardTask(), nullptr);
    ASSERT_TRUE(StepUntil(
        [&]
        {
            Frame(0.016f);
            menu->ProcessLeaderboards(0.016f);
        },
        [&] { return menu->GetRewardTask() == nullptr; }));
    EXPECT_EQ(menu->GetWarChestTask(), nullptr);
    // The chest's outcome is reported only for a fetch that ran.
    EXPECT_EQ(analytics.Named("warchestAward").size(), c.fetches ? 1u : 0u);
    EXPECT_TRUE(profile->ProcessedWarChest);
}

INSTANTIATE_TEST_SUITE_P(Clans, MainMenuWarChestTest, ::testing::ValuesIn(kWarChestCases),
                         [](const ::testing::TestParamInfo<SWarChestCase>& info) { return info.param.what; });

namespace
{
// The weekly reward fetch against the services double, for a player who leads a clan there.
class MainMenuWarChestDoubleTest : public MainMenuNavigationTest
{
protected:
    void SetUp() override
    {
        // The double signs and publishes as the game does: its key and application.
        CScopedEnv key("KESH5_SERVICES_SIGNING_KEY", KESH5_SIGNING_KEY);
        ASSERT_TRUE(services.Start(
            std::string(), {"--app-id", std::to_string(KESH5_APP_ID), "--sku-id", std::to_string(KESH5_SKU_ID)}));
        SServicesSettings settings;
        settings.url = services.BaseUrl();
        settings.Apply();
        MainMenuNavigationTest::SetUp();
        game->ConnectivityChanged(REACH_REACHABLE);

        // An account of the double, signed in.
        const std::string identifier = "9770001";
        nlohmann::json identity = {{"identifier", identifier},
                                   {"confirmation", BRSignature::Generate("", "", identifier, "")}};
        nlohmann::json create = identity;
        create["username"] = "Ann";
        ASSERT_EQ(Post("/user/create/steam", create).first, 200);
        const nlohmann::json login = Post("/user/login/steam", identity).second;
        ASSERT_TRUE(login.is_object());
        playerID = login["user"]["brapiID"].get<std::string>();
        session = login["session"]["sessionID"].get<std::string>();
        BRSession* client = BRManager::GetManager()->GetSessionModule();
        client->StoreAccessToken(BRAccessToken(BRMessageSession{session, 4102444800000ull}));
        BRResponseUser user;
        user.brapiID = playerID;
        client->SetUserDetails(user);

        // A week awaiting its rewards, with its award bands, and the current week known.
        CMainMenuScreen::s_bProfileLoaded = true;
        CPlayerProfileV1* profile = Bag()->m_pPlayerProfile;
        profile->LeaderboardAwaitingReward = kWeek;
        for (const NLeaderboard::EType::Enum type :
             {NLeaderboard::EType::FRIENDS, NLeaderboard::EType::REGION, NLeaderboard::EType::WORLD})
            ASSERT_TRUE(Bag()->m_pWeeklyAwards[type]->LoadFromAwardString(R"([{"banding":0,"medallions":10}])"));
        for (std::string& bands : profile->PreviousWeeklyRewards)
            bands = R"([{"banding":0,"medallions":10}])";
        NLeaderboard::SSettings::bSettingsInitialised = true;
        BRManager::GetManager()->StoreServerTime(static_cast<int64_t>(std::time(nullptr)) * 1000);
        NLeaderboard::CCurrentLeaderboardIDEvent board(true, 0, "", "WeeklyMedallions:2811");
        board.m_uUpdatedAtMS = static_cast<uint64_t>(BRManager::GetTimeMS());
        board.m_uRemainingMS = 3600000;
        profile->CurrentLeaderboard = board;
    }
    void TearDown() override
    {
        CMainMenuScreen::s_bProfileLoaded = false;
        MainMenuNavigationTest::TearDown();
        NGuild::SSettings::ResetToDefaults();
        BREndpoints::SetSettings(SBREndpointSettings());
        services.Stop();
    }

    std::pair<int, nlohmann::json> Post(const std::string& path, const nlohmann::json& data,
                                        const std::string& as = std::string())
    {
        return PostSignedToDouble(services.HttpPort(), path, data, KESH5_SIGNING_KEY, "menu-" + std::to_string(++nonce),
                                  as, KESH5_APP_ID, KESH5_SKU_ID);
    }
    void SetScore(const std::string& board, const std::string& holder, int64_t score)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Post("/_double/leaderboard/score",
                                  nlohmann::json{{"leaderboardID", board}, {"holder", holder}, {"score", score}}.dump(),
                                  "application/json");
        ASSERT_TRUE(result && result->status == 200) << board;
    }

    static constexpr const char* kWeek = "WeeklyMedallions:2810";
    CServicesDouble services;
    std::string playerID;
    std::string session;
    int nonce = 0;
};
} // namespace

TEST_F(MainMenuWarChestDoubleTest, TheWeeksWarChestComesFromTheClanChainAgainstTheServices)
{
    // The player leads a clan on the double, whose boards of the week hold its keys.
    auto [made, guild] = Post(
        "/guild/create", {{"name", "Keepers"}, {"status", "OPEN"}, {"tagline", ""}, {"maximumMembers", 20}}, session);
    ASSERT_EQ(made, 200) << guild.dump();
    const std::string clan = guild["guild"]["guildID"].get<std::string>();
    CPlayerProfileV1* profile = Bag()->m_pPlayerProfile;
    profile->Guilds = {SGuildJoinInfo{clan, "Keepers", 10, 0, false, false}};
    profile->ProcessedWarChest = false;
    NGuild::SSettings::WarChestTiers = {NGuild::SWarChestTier{0, 100, {}, "wood.json", "Wood"}};
    SetScore(kWeek, playerID, 1234);
    SetScore(std::string("guild:agg:raw:") + kWeek + ":" + clan, playerID, 40);
    SetScore(std::string("guild:compiled:") + kWeek, clan, 150);

    menu->ProcessLeaderboards(0.016f);
    ASSERT_NE(menu->GetRewardTask(), nullptr);
    ASSERT_TRUE(StepUntil(
        [&]
        {
            Frame(0.016f);
            menu->ProcessLeaderboards(0.016f);
        },
        [&] { return menu->GetRewardTask() == nullptr; }));
    EXPECT_EQ(menu->GetWarChestTask(), nullptr);
    EXPECT_EQ(menu->GetWarChestError(), NGuild::EError::ERR_GUILD_NO_ERROR)
        << NGuild::EError::Serialise(menu->GetWarChestError());
    const NGuild::SGuildInfo& fetched = menu->GetWarChestGuild();
    EXPECT_EQ(fetched.sGuildName, "Keepers");
    EXPECT_EQ(fetched.sWarChestInfo.iClanKeys, 150);
    EXPECT_EQ(fetched.sWarChestInfo.iPlayerKeys, 40);
    EXPECT_EQ(fetched.sWarChestInfo.iMedallions, 1234);
    EXPECT_EQ(fetched.sWarChestInfo.sTier.iLevel, 0);
    EXPECT_FALSE(profile->ProcessedWarChest) << "a chest that was reached waits for its reward to be collected";
}
