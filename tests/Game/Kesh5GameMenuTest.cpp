// The application reopens the main menu through the transition screen, but never under a menu
// that is still starting up; the settings' version gate reopens it the same way.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "tests/Game/StartedGame.h"

namespace
{
class Kesh5GameMenuTest : public StartedGameTest
{
protected:
    CBaseScreen* Find(const char* name) const { return game->m_pScreenManager->GetScreenRecursive(name); }
    // A closing screen waits for its textures before it goes, and headless they never arrive:
    // only the menus that are not closing count.
    static bool Closing(const CBaseScreen* screen)
    {
        const eScreenState state = screen->GetState();
        return state == SCREEN_UNLOAD_REQUESTED || state == SCREEN_HIDDEN || state == SCREEN_WAITING_FOR_ASSETS ||
               state == SCREEN_UNINITIALISED;
    }
    CMainMenuScreen* OpenMenu() const
    {
        for (CBaseScreen* child : game->m_pScreenManager->GetChildren())
        {
            if (child->GetName() == "MainMenuScreen" && !Closing(child))
                return dynamic_cast<CMainMenuScreen*>(child);
        }
        return nullptr;
    }
    int CountMenus() const
    {
        int count = 0;
        for (CBaseScreen* child : game->m_pScreenManager->GetChildren())
            count += child->GetName() == "MainMenuScreen" && !Closing(child) ? 1 : 0;
        return count;
    }
    // Lets the loading screen do its work and the clean-up pass remove what it closed. Headless,
    // textures never finish loading, so the screen manager holds the loading screen and the new
    // menu back: the loading screen's frame step is run here, and the menu is shown once loaded.
    void Settle()
    {
        SGameTime time;
        time.fDeltaTime = 0.05f;
        for (int frame = 0; frame < 40; ++frame)
        {
            auto* loading = dynamic_cast<CTransitionScreen*>(OpenLoadingScreen());
            if (!loading)
                return;
            Frame(0.05f);
            loading->Process(time);
            if (CMainMenuScreen* menu = OpenMenu(); menu && menu->CBaseScreen::GetState() != SCREEN_RUNNING)
            {
                stateWhenLoaded = menu->GetState();
                menu->Show();
            }
        }
    }

    // The menu's own state when the loading screen had just loaded it.
    int32_t stateWhenLoaded = -1;

    // Whether no screen of the name is open (one closing, waiting for its textures, counts as gone).
    bool Gone(const char* name) const
    {
        CBaseScreen* screen = Find(name);
        return !screen || Closing(screen);
    }
    // The loading screen that is not closing, or null.
    CBaseScreen* OpenLoadingScreen() const
    {
        for (CBaseScreen* child : game->m_pScreenManager->GetChildren())
        {
            if (child->GetName() == "LoadingScreen" && !Closing(child))
                return child;
        }
        return nullptr;
    }
};
} // namespace

TEST_F(Kesh5GameMenuTest, ARestartReplacesTheOpenScreensWithAFreshMainMenu)
{
    Start();
    Frame(0.016f);
    ASSERT_NE(Find("TQSplashScreen"), nullptr);

    EXPECT_TRUE(game->RestartMenu());
    CBaseScreen* transition = Find("LoadingScreen");
    ASSERT_NE(transition, nullptr);
    EXPECT_FLOAT_EQ(transition->GetDepth(), -20.0f);
    Settle();

    EXPECT_TRUE(Gone("LoadingScreen"));
    EXPECT_TRUE(Gone("TQSplashScreen"));
    auto* menu = game->m_pScreenManager->GetScreenRecursive<CMainMenuScreen>("MainMenuScreen");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->WasOpenedWithData());
    EXPECT_EQ(stateWhenLoaded, CMainMenuScreen::eMM_UserSwitch);
}

TEST_F(Kesh5GameMenuTest, AMenuStillStartingUpIsNotReplaced)
{
    Start();
    ASSERT_TRUE(game->RestartMenu());
    Settle();
    auto* menu = game->m_pScreenManager->GetScreenRecursive<CMainMenuScreen>("MainMenuScreen");
    ASSERT_NE(menu, nullptr);

    struct SCase
    {
        CMainMenuScreen::eState state;
        bool restarts;
    };
    const SCase cases[] = {
        {CMainMenuScreen::eMM_UserSwitch, false},
        {CMainMenuScreen::eMM_StartupTasks, false},
        {CMainMenuScreen::eMM_TitleIntro, true},
        {CMainMenuScreen::eMM_Idle, true},
    };
    for (const SCase& c : cases)
    {
        stateWhenLoaded = -1;
        menu->ChangeState(c.state);
        // A switch back to the user switch changes nothing, so the menu may be past it.
        const CMainMenuScreen::eState kept = menu->GetState();
        EXPECT_EQ(game->RestartMenu(), c.restarts) << c.state;
        EXPECT_EQ(OpenLoadingScreen() != nullptr, c.restarts) << c.state;
        Settle();
        menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(CountMenus(), 1) << c.state;
        // A replaced menu is a fresh one; one that stays keeps its state.
        if (c.restarts)
        {
            EXPECT_EQ(stateWhenLoaded, CMainMenuScreen::eMM_UserSwitch) << c.state;
        }
        else
        {
            EXPECT_EQ(menu->GetState(), kept) << c.state;
        }
    }
}

TEST_F(Kesh5GameMenuTest, AMinimumVersionAboveTheGamesReopensTheMainMenu)
{
    Start();
    Frame(0.016f);
    game->SetServerSettingsDocument({{"settings", nlohmann::json::object()}, {"versions", {{"minimum", 100}}}});
    game->ProcessSKUSettings(true);
    EXPECT_TRUE(Gone("LoadingScreen"));

    game->SetServerSettingsDocument({{"settings", nlohmann::json::object()}, {"versions", {{"minimum", 101}}}});
    game->ProcessSKUSettings(true);
    EXPECT_NE(OpenLoadingScreen(), nullptr);
    Settle();
    EXPECT_NE(Find("MainMenuScreen"), nullptr);
    EXPECT_TRUE(Gone("TQSplashScreen"));
}
