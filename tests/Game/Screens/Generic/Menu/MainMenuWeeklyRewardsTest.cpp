// The weekly rewards from the idle menu against the local services double: last week's standing
// is fetched behind an input block, its reward shows in a popup and is paid once, across a
// restart of the game and of the double; a fetch that fails whole leaves the rewards waiting.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardFetchTasks.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/InputBlockScreen.h"
#include "Game/Screens/Generic/Menu/Leaderboards/LeaderboardRewardScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"
#include "tests/Game/ServiceRequestsSettled.h"
#include "tests/Game/StartedGame.h"
#include "tests/services/ServicesDouble.h"

namespace
{
class MainMenuWeeklyRewardsTest : public StartedGameTest
{
protected:
    struct CReachableGame : public CStartedGame
    {
        void SetReachable() { m_eReachability = REACH_REACHABLE; }
    };

    // Starts the double over its data folder, publishing the pack's settings.
    void StartServices()
    {
        std::ifstream in(std::string(KESH5_RESOURCE_DIR) + "/Assets/JSON/ServerSettings/DefaultSettings.json");
        std::stringstream text;
        text << in.rdbuf();
        nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
        ASSERT_TRUE(document.is_object());
        document["versions"] = {{"minimum", 0}, {"revision", 11625}};
        folder.WriteFile("settings.json", document.dump());
        CScopedEnv key("KESH5_SERVICES_SIGNING_KEY", KESH5_SIGNING_KEY);
        ASSERT_TRUE(services.Start(folder / "data", {"--server-settings", folder / "settings.json", "--app-id",
                                                     std::to_string(KESH5_APP_ID), "--sku-id",
                                                     std::to_string(KESH5_SKU_ID), "--test-controls"}));
        SServicesSettings settings;
        settings.url = services.BaseUrl();
        settings.localDouble = true;
        settings.Apply();
    }
    void TearDown() override
    {
        StartedGameTest::TearDown();
        BREndpoints::SetSettings(SBREndpointSettings());
        CSteamInterface::SetLocalAccountEnabled(false);
        services.Stop();
    }

    // Starts (or restarts) the game and runs its menu to the idle state.
    CMainMenuScreen* OpenIdleMenu()
    {
        Start<CReachableGame>()->SetReachable();
        menu = new CMainMenuScreen(game->GetGamePointers());
        game->m_pScreenManager->Load(menu, new SMainMenuScreenData(), 0.0f, SCREEN_FLAG_REPLACE_CHILDREN);
        EXPECT_TRUE(StepUntil([this] { Step(); }, [this] { return menu->GetState() == CMainMenuScreen::eMM_Idle; }));
        return menu;
    }

    // Headless, textures never finish loading and the screen manager holds the menu back in its
    // initialising state: its frame step is run here.
    void Step(float seconds = 0.05f)
    {
        Frame(seconds);
        SGameTime time;
        time.fDeltaTime = seconds;
        if (game->m_pScreenManager->GetScreenRecursive("MainMenuScreen") == menu)
            menu->Process(time);
    }

    CGameSystemPointers* Bag() const { return game->GetGamePointers(); }
    CPlayerProfileV1* Profile() const { return Bag()->m_pPlayerProfile; }
    static BRSession* Session() { return BRManager::GetManager()->GetSessionModule(); }

    // Last week's board of the double.
    std::string LastWeek() const
    {
        const std::string current = Profile()->CurrentLeaderboard.GetBoardID();
        return "weekly_medallions_w" + std::to_string(NLeaderboard::GetWeeklyTimestamp(current) - 1);
    }
    bool Post(const std::string& path, const nlohmann::json& body)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Post(path, body.dump(), "application/json");
        return result && result->status == 200;
    }
    // The profile holds last week as awaiting its rewards, as it does after the week changed.
    void AwaitLastWeek()
    {
        Profile()->LeaderboardAwaitingReward = LastWeek();
        Profile()->ProcessedLeaderboardRewards.fill(false);
        Profile()->ProcessedWarChest = false;
    }
    // Headless, a closed popup waits for ever in the clean-up pass for its textures: it goes here.
    void Dismiss(const char* name)
    {
        while (CBaseScreen* screen = game->m_pScreenManager->GetScreenRecursive(name))
        {
            screen->GetParent()->RemoveScreen(screen);
            delete screen;
        }
    }
    // Runs the fetch to its end and takes its input block away, so the queued popups can open.
    void FinishFetch()
    {
        ASSERT_TRUE(StepUntil([this] { Step(); }, [this] { return menu->GetRewardTask() == nullptr; }));
        Dismiss("InputBlockScreen");
    }
    CLeaderboardRewardScreen* RewardPopup() const
    {
        return game->m_pScreenManager->GetScreenRecursive<CLeaderboardRewardScreen>("LeaderboardRewardScreen");
    }

    CTempDir folder;
    CServicesDouble services;
    CMainMenuScreen* menu = nullptr;
};
} // namespace

TEST_F(MainMenuWeeklyRewardsTest, LastWeeksWorldRewardIsShownAndPaidOnceAcrossARestart)
{
    StartServices();
    OpenIdleMenu();
    ASSERT_EQ(Session()->GetState(), BRSessionStateOpen) << "the start-up signs in to the double";
    const std::string player = Session()->GetUserDetails().brapiID;
    ASSERT_FALSE(player.empty());

    // Last week the player came first on the world board: the first global band, 1200 medallions.
    ASSERT_TRUE(
        Post("/_double/leaderboard/score", {{"leaderboardID", LastWeek()}, {"holder", player}, {"score", 500}}));
    AwaitLastWeek();
    const uint64_t before = Profile()->Medallions;

    // The fetch runs behind the input block, then the popup shows the award.
    Step();
    EXPECT_NE(menu->GetRewardTask(), nullptr);
    EXPECT_NE(game->m_pScreenManager->GetScreenRecursive("InputBlockScreen"), nullptr);
    FinishFetch();
    ASSERT_TRUE(StepUntil([this] { Step(); }, [this] { return RewardPopup() != nullptr; }));
    CLeaderboardRewardScreen* popup = RewardPopup();
    EXPECT_EQ(popup->GetTitleText()->GetText(), "WORLD LEADERBOARD");
    ASSERT_NE(popup->GetRankText(), nullptr);
    EXPECT_EQ(popup->GetRankText()->GetText(), "Final Rank : 1");

    // Collected: marked before the services pay it, once, even when the back key presses twice.
    popup->HandleBackButton();
    popup->HandleBackButton();
    EXPECT_TRUE(Profile()->IsLeaderboardRewardProcessed(NLeaderboard::EType::WORLD));
    ASSERT_TRUE(StepUntil([this] { Step(); }, [] { return ServiceRequestsSettled(); }));
    EXPECT_EQ(Profile()->Medallions, before + 1200);
    EXPECT_TRUE(Profile()->LeaderboardAwaitingReward.empty()) << "every board and the war chest are done";

    // A restart of both finds the reward paid: the saved profile awaits nothing.
    Quit();
    services.Stop();
    StartServices();
    OpenIdleMenu();
    ASSERT_EQ(Session()->GetState(), BRSessionStateOpen);
    EXPECT_EQ(Profile()->Medallions, before + 1200);
    for (int frame = 0; frame < 20; ++frame)
        Step();
    EXPECT_EQ(menu->GetRewardTask(), nullptr);

    // Even a profile that lost the mark (an older copy) is not paid again: the double's record
    // of the collection stands.
    AwaitLastWeek();
    ASSERT_TRUE(StepUntil([this] { Step(); }, [this] { return !menu->GetLastRewardedBoardID().empty(); }));
    FinishFetch();
    ASSERT_TRUE(StepUntil([this] { Step(); }, [this] { return RewardPopup() != nullptr; }));
    RewardPopup()->HandleBackButton();
    ASSERT_TRUE(StepUntil([this] { Step(); }, [] { return ServiceRequestsSettled(); }));
    EXPECT_EQ(Profile()->Medallions, before + 1200);
}

TEST_F(MainMenuWeeklyRewardsTest, AFetchThatFailsWholeSaysSoAndLeavesTheRewardsWaiting)
{
    StartServices();
    OpenIdleMenu();
    ASSERT_EQ(Session()->GetState(), BRSessionStateOpen);
    AwaitLastWeek();
    // Every ranks request is refused as unavailable.
    ASSERT_TRUE(Post("/_double/faults", {{"unavailable", 100}}));
    ASSERT_TRUE(StepUntil([this] { Step(); },
                          [this] { return game->m_pScreenManager->GetScreenRecursive("AlertScreen") != nullptr; }));
    auto* alert = game->m_pScreenManager->GetScreenRecursive<CAlertScreen>("AlertScreen");
    EXPECT_EQ(alert->GetTitleText()->GetText(), "Still Waiting For Rewards");
    EXPECT_EQ(RewardPopup(), nullptr);
    EXPECT_EQ(Profile()->LeaderboardAwaitingReward, LastWeek()) << "a later run tries again";
    EXPECT_FALSE(Profile()->IsLeaderboardRewardProcessed(NLeaderboard::EType::WORLD));
    EXPECT_EQ(menu->GetLastRewardedBoardID(), LastWeek()) << "not again in this run";
    ASSERT_TRUE(Post("/_double/reset", nlohmann::json::object()));
}

TEST_F(MainMenuWeeklyRewardsTest, ASlowFetchSaysItTakesLongerAfterTenSeconds)
{
    StartServices();
    OpenIdleMenu();
    ASSERT_EQ(Session()->GetState(), BRSessionStateOpen);
    AwaitLastWeek();
    ASSERT_TRUE(Post("/_double/faults", {{"delayMs", 4000}}));
    Step();
    auto* waiter = game->m_pScreenManager->GetScreenRecursive<CInputBlockScreen>("InputBlockScreen");
    ASSERT_NE(waiter, nullptr);
    ASSERT_NE(waiter->GetMessageText(), nullptr);
    EXPECT_EQ(waiter->GetMessageText()->GetText(), "Fetching Leaderboard Rewards...");
    // Frames of a second each: the eleventh is past the ten seconds.
    for (int frame = 0; frame < 11 && menu->GetRewardTask(); ++frame)
        Step(1.0f);
    ASSERT_NE(menu->GetRewardTask(), nullptr) << "the delayed answer is still out";
    EXPECT_NE(waiter->GetMessageText()->GetText().find("Taking longer than expected"), std::string::npos);
    ASSERT_TRUE(Post("/_double/reset", nlohmann::json::object()));
    ASSERT_TRUE(StepUntil([this] { Step(); }, [this] { return menu->GetRewardTask() == nullptr; }));
}

TEST_F(MainMenuWeeklyRewardsTest, NoFetchStartsWhileAPopupIsQueuedOrOpenAndAPendingClanGetsNoWarChestFetch)
{
    StartServices();
    OpenIdleMenu();
    ASSERT_EQ(Session()->GetState(), BRSessionStateOpen);
    CProfileAnalytics analytics;
    AwaitLastWeek();
    Profile()->JoinGuild("clan-1", "Pending Clan", true);

    // A popup queued, then open, holds the fetch back.
    CEventManager::SendEvent(
        Bag()->m_pEventManager,
        new COpenMenuPopupEvent("AlertScreen", -10, new SAlertScreenData(nullptr, "A", "B"), false, true));
    for (int frame = 0; frame < 10; ++frame)
    {
        Step();
        EXPECT_EQ(menu->GetRewardTask(), nullptr) << frame;
    }
    ASSERT_NE(game->m_pScreenManager->GetScreenRecursive("AlertScreen"), nullptr);
    Dismiss("AlertScreen");

    // Once it has gone the fetch runs; the pending clan's war chest is marked done unfetched.
    ASSERT_TRUE(StepUntil([this] { Step(); }, [this] { return !menu->GetLastRewardedBoardID().empty(); }));
    ASSERT_TRUE(StepUntil([this] { Step(); }, [this] { return menu->GetRewardTask() == nullptr; }));
    EXPECT_TRUE(Profile()->ProcessedWarChest);
    EXPECT_TRUE(analytics.Named("warchestAward").empty()) << "no war-chest fetch, so no war-chest result";
    // Nothing was scored: no popup, and the types are marked done.
    EXPECT_EQ(RewardPopup(), nullptr);
    EXPECT_TRUE(Profile()->IsLeaderboardRewardProcessed(NLeaderboard::EType::WORLD));
}
