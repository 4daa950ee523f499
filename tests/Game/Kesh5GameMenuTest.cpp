// The application reopens the main menu through the transition screen, but never under a menu
// that is still starting up; the settings' version gate reopens it the same way.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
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
    // Lets the transition screen do its work and the clean-up pass remove what it closed.
    void Settle()
    {
        for (int frame = 0; frame < 3; ++frame)
            Frame(0.016f);
    }
};
} // namespace

TEST_F(Kesh5GameMenuTest, ARestartReplacesTheOpenScreensWithAFreshMainMenu)
{
    Start();
    Frame(0.016f);
    ASSERT_NE(Find("TQSplashScreen"), nullptr);

    EXPECT_TRUE(game->RestartMenu());
    CBaseScreen* transition = Find("TransitionScreen");
    ASSERT_NE(transition, nullptr);
    EXPECT_FLOAT_EQ(transition->GetDepth(), -20.0f);
    Settle();

    EXPECT_EQ(Find("TransitionScreen"), nullptr);
    EXPECT_EQ(Find("TQSplashScreen"), nullptr);
    auto* menu = game->m_pScreenManager->GetScreenRecursive<CMainMenuScreen>("MainMenuScreen");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->WasOpenedWithData());
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_UserSwitch);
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
        menu->ChangeState(c.state);
        EXPECT_EQ(game->RestartMenu(), c.restarts) << c.state;
        EXPECT_EQ(Find("TransitionScreen") != nullptr, c.restarts) << c.state;
        Settle();
        menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(CountMenus(), 1) << c.state;
        // A replaced menu is a fresh one.
        EXPECT_EQ(menu->GetState(), c.restarts ? CMainMenuScreen::eMM_UserSwitch : c.state) << c.state;
    }
}

TEST_F(Kesh5GameMenuTest, AMinimumVersionAboveTheGamesReopensTheMainMenu)
{
    Start();
    Frame(0.016f);
    game->SetServerSettingsDocument({{"settings", nlohmann::json::object()}, {"versions", {{"minimum", 100}}}});
    game->ProcessSKUSettings(true);
    EXPECT_EQ(Find("TransitionScreen"), nullptr);

    game->SetServerSettingsDocument({{"settings", nlohmann::json::object()}, {"versions", {{"minimum", 101}}}});
    game->ProcessSKUSettings(true);
    EXPECT_NE(Find("TransitionScreen"), nullptr);
    Settle();
    EXPECT_NE(Find("MainMenuScreen"), nullptr);
    EXPECT_EQ(Find("TQSplashScreen"), nullptr);
}
