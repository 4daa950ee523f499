// The main menu's start-up chain against the local services double, as under ./run: the
// fourteen tasks run in order and the menu becomes idle, or the version gate stops them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "Framework/NewFramework/Utilities/ProfanityFilterConfig.h"
#include "Game/Events/Event_ScreenChange.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/Startup/MainMenuLinearTasks.h"
#include "Game/Tasks/CompoundTask.h"
#include "tests/Game/GameOnTheDouble.h"
#include "tests/Game/ServiceRequestsSettled.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/services/ServicesDouble.h"
#include "tests/Support/EventRecorder.h"

namespace
{
class MainMenuStartupTest : public StartedGameTest
{
protected:
    // Starts the double publishing the pack's settings with the version gate's revision.
    void StartServices(int revision)
    {
        std::ifstream in(std::string(KESH5_RESOURCE_DIR) + "/Assets/JSON/ServerSettings/DefaultSettings.json");
        std::stringstream text;
        text << in.rdbuf();
        nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
        ASSERT_TRUE(document.is_object());
        document["versions"] = {{"minimum", 0}, {"revision", revision}};
        folder.WriteFile("settings.json", document.dump());
        ASSERT_TRUE(
            PointTheGameAtTheDouble(services, {"--server-settings", folder / "settings.json", "--test-controls"}));
    }
    void TearDown() override
    {
        changes.Subscribe(nullptr);
        StartedGameTest::TearDown();
        ReleaseTheDouble(services);
    }

    CMainMenuScreen* OpenMenu()
    {
        Start<CReachable>()->SetReachable();
        changes.Subscribe(game->GetGamePointers()->m_pEventManager);
        auto* menu = new CMainMenuScreen(game->GetGamePointers());
        // The menu deletes the record it is opened with.
        game->m_pScreenManager->Load(menu, new SMainMenuScreenData(), 0.0f, SCREEN_FLAG_REPLACE_CHILDREN);
        return menu;
    }

    struct CReachable : public CStartedGame
    {
        void SetReachable() { m_eReachability = REACH_REACHABLE; }
    };

    std::vector<std::string> PublicPaths()
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Get("/_double/public/requests");
        std::vector<std::string> paths;
        if (!result || result->status != 200)
            return paths;
        for (const nlohmann::json& request : nlohmann::json::parse(result->body))
            paths.push_back(request["path"].get<std::string>());
        return paths;
    }

    // Headless, textures never finish loading and the screen manager holds the menu back: its
    // frame step is run here.
    void Step(CMainMenuScreen* menu)
    {
        Frame(0.05f);
        SGameTime time;
        time.fDeltaTime = 0.05f;
        if (game->m_pScreenManager->GetScreenRecursive("MainMenuScreen") == menu)
            menu->Process(time);
    }

    CTempDir folder;
    CServicesDouble services;
    CEventRecorder<CEvent_ScreenChange, std::string> changes{[](const CEvent_ScreenChange& event)
                                                             { return event.m_sScreen; }};
};
} // namespace

TEST_F(MainMenuStartupTest, TheFourteenTasksAgainstTheDoubleReachTheIdleMenu)
{
    StartServices(11625);
    CMainMenuScreen* menu = OpenMenu();
    ASSERT_TRUE(
        StepUntil([this, menu] { Step(menu); }, [menu] { return menu->GetState() == CMainMenuScreen::eMM_Idle; }))
        << menu->GetState() << " " << (menu->GetStatusText() ? menu->GetStatusText()->GetText() : "");
    EXPECT_EQ(menu->GetStartupTasks(), nullptr);
    EXPECT_EQ(menu->GetEmailSupportButton(), nullptr) << "a start-up that went through needs no support";
    EXPECT_NE(std::find(changes.seen.begin(), changes.seen.end(), "menu"), changes.seen.end());

    // The word list came from the double's public files.
    const std::vector<std::string> paths = PublicPaths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/public/appdocs/4/appdocs/br-profanity-list.json"), paths.end());
    const CProfanityFilterConfig* words = game->GetGamePointers()->m_pProfanityFilterConfig;
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->blacklist, (std::vector<std::string>{"grot", "zonk"}));
    // The weekly board is known.
    EXPECT_EQ(game->GetGamePointers()->m_pPlayerProfile->CurrentLeaderboard.GetBoardID().rfind("WeeklyMedallions:", 0),
              0u);
}

TEST_F(MainMenuStartupTest, AnOutOfDateRevisionStopsTheChainForGood)
{
    StartServices(11626);
    SVitalTaskSettings::fTaskDeadline = 0.5f;
    CMainMenuScreen* menu = OpenMenu();
    const std::string stop = "Version out of date.\nPlease update before playing!";
    ASSERT_TRUE(StepUntil([this, menu] { Step(menu); },
                          [menu, &stop] { return menu->GetStatusText() && menu->GetStatusText()->GetText() == stop; }));
    // Past the deadline the stop keeps its words and the chain is not started again.
    for (int frame = 0; frame < 40; ++frame)
        Step(menu);
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_StartupTasks);
    EXPECT_EQ(menu->GetStatusText()->GetText(), stop);
    // What is left to the player there: the quit button and a mail to support.
    ASSERT_NE(menu->GetEmailSupportButton(), nullptr);
    EXPECT_EQ(menu->GetEmailSupportButton()->GetName(), "email_support");
    SVitalTaskSettings::ResetToDefaults();
}

TEST_F(MainMenuStartupTest, AChainReleasedWhileARequestIsOutNeverHearsItsAnswer)
{
    StartServices(11625);
    Start<CReachable>()->SetReachable();
    CGameSystemPointers* bag = game->GetGamePointers();
    std::shared_ptr<CompoundTask> chain = make_main_menu_vital_tasks(*bag);
    chain->Start();
    // Until the chain has sent something online and waits for it; then it goes, as with the menu.
    ASSERT_TRUE(StepUntil(
        [this, &chain]
        {
            Frame(0.05f);
            chain->Update();
        },
        [&chain] { return chain->GetQueueSize() < 14; }));
    chain.reset();
    // The answers arrive at a game without the chain; the sanitizer sees any use of it.
    ASSERT_TRUE(StepUntil([this] { Frame(0.05f); }, [] { return ServiceRequestsSettled(); }));
}
