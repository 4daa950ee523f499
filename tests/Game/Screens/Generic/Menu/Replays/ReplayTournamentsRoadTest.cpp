// The replay browser's TOURNAMENTS, pressed by a signed-in player against the local services
// double: the tournament browser opens to view, for watching, and its back key leads to the menu.
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySelectScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSelectScreen.h"
#include "Game/Settings/TournamentSession.h"
#include "tests/Game/GameOnTheDouble.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/services/ServicesDouble.h"

namespace
{
class ReplayTournamentsRoadTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        ASSERT_TRUE(PointTheGameAtTheDouble(
            services, {"--server-settings",
                       std::string(KESH5_RESOURCE_DIR) + "/Assets/JSON/ServerSettings/DefaultSettings.json"}));
        Start<CReachable>()->SetReachable();
        game->m_pScreenManager->Load(new CMainMenuScreen(game->GetGamePointers()), new SMainMenuScreenData(), 0.0f,
                                     SCREEN_FLAG_REPLACE_CHILDREN);
        ASSERT_TRUE(StepUntil([this] { Step(); },
                              [this] { return Menu() && Menu()->GetState() == CMainMenuScreen::eMM_Idle; }));
    }
    void TearDown() override
    {
        StartedGameTest::TearDown();
        ReleaseTheDouble(services);
    }

    CMainMenuScreen* Menu() { return game->m_pScreenManager->GetScreenRecursive<CMainMenuScreen>("MainMenuScreen"); }
    template <class TScreen> TScreen* Running(const std::string& name)
    {
        auto* screen = game->m_pScreenManager->GetScreenRecursive<TScreen>(name);
        return screen != nullptr && static_cast<CBaseScreen*>(screen)->GetState() == SCREEN_RUNNING ? screen : nullptr;
    }
    std::string Tree() const
    {
        std::list<CBaseScreen*> screens;
        game->m_pScreenManager->GetScreenListRecursive(screens);
        std::string names;
        for (CBaseScreen* screen : screens)
            names += screen->GetName() + "(" + std::to_string(screen->GetState()) + ");";
        return names;
    }
    void PressEscape()
    {
        game->m_pInput->KeyPressed(SPECIAL_KEY_ESCAPE);
        Step();
        game->m_pInput->KeyReleased(SPECIAL_KEY_ESCAPE);
        Step();
    }
    void Step()
    {
        FinishAssetLoads(*game);
        Frame(1.0f / 60.0f);
    }

    struct CReachable : public CStartedGame
    {
        void SetReachable() { m_eReachability = REACH_REACHABLE; }
    };

    CServicesDouble services;
};
} // namespace

TEST_F(ReplayTournamentsRoadTest, TheReplayBrowsersTournamentsOpensTheTournamentBrowserToViewAndComesBack)
{
    Menu()->HandleButton("CloudConnect", "");
    ASSERT_TRUE(StepUntil([this] { Step(); },
                          []
                          {
                              BRSession* session = BRSession::GetActiveSession();
                              return session != nullptr && session->GetState() == BRSessionStateOpen;
                          }))
        << "the player was never signed in";
    // The sign-in's own message is read and closed.
    ASSERT_TRUE(StepUntil([this] { Step(); }, [this] { return Running<CBaseScreen>("AlertScreen") != nullptr; }));
    PressEscape();
    ASSERT_TRUE(StepUntil([this] { Step(); }, [this] { return Menu()->GetState() == CMainMenuScreen::eMM_Idle; }))
        << "the menu did not come back after the sign-in; tree " << Tree();

    Menu()->HandleButton("Lumo", "");
    Replays::CReplaySelectScreen* replays = nullptr;
    ASSERT_TRUE(StepUntil([this] { Step(); },
                          [&]
                          {
                              replays = Running<Replays::CReplaySelectScreen>("ReplaySelectScreen");
                              return replays != nullptr &&
                                     replays->GetSubState() != Replays::CReplaySelectScreen::eSubState_None &&
                                     replays->GetSubState() != Replays::CReplaySelectScreen::eSubState_Intro;
                          }))
        << "the replay browser never slid in; menu state " << Menu()->GetState() << " tree " << Tree();
    CBaseButton* tournaments = replays->GetButton("tournaments");
    ASSERT_NE(tournaments, nullptr);

    CCaptureLog log;
    replays->HandleButton(tournaments);
    CTournamentSelectScreen* browser = nullptr;
    ASSERT_TRUE(StepUntil([this] { Step(); },
                          [&]
                          {
                              browser = Running<CTournamentSelectScreen>("TournamentSelectScreen");
                              return browser != nullptr;
                          }))
        << "the tournament browser never opened";
    EXPECT_FALSE(log.HasLineContaining("Bad screen data"));
    EXPECT_TRUE(browser->IsViewMode()) << "opened from the replays, the browser is for watching";
    EXPECT_EQ(browser->GetTargetScreen(), "ReplaySelectScreen");

    // Its back key leads to the main menu, as from every view of the replays.
    PressEscape();
    EXPECT_TRUE(StepUntil([this] { Step(); },
                          [this]
                          {
                              return Menu()->GetState() == CMainMenuScreen::eMM_Idle &&
                                     game->m_pScreenManager->GetScreenRecursive("TournamentSelectScreen") == nullptr;
                          }))
        << "leaving the tournament browser did not lead back to the menu; tree " << Tree();
}
