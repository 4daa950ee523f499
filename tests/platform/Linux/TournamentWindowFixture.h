#pragma once

// The real window with the main menu up, for the tournament screens' window tests: the menu
// brought to rest, the signed-in player's id, the screens' request hooks reset after each test,
// and a frame presented and saved under a name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenRequests.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

namespace tournament_window
{
class CTournamentWindowFixture : public match_window::CMatchWindowFixture
{
protected:
    void TearDown() override
    {
        Tournament::ResetScreenRequests();
        CMatchWindowFixture::TearDown();
    }

    CMainMenuScreen* Menu() { return Screens()->GetScreenRecursive<CMainMenuScreen>("MainMenuScreen"); }

    // Runs until the splash has gone and the main menu stands idle (call through
    // ASSERT_NO_FATAL_FAILURE).
    void BringUpMenu()
    {
        ASSERT_TRUE(RunUntil(
            [this]
            {
                return Screens() != nullptr && Menu() != nullptr &&
                       Screens()->GetScreenRecursive("TQSplashScreen") == nullptr &&
                       Menu()->GetState() >= CMainMenuScreen::eMM_StartupTasks;
            },
            3000))
            << "the menu never came up";
        if (Menu()->GetState() == CMainMenuScreen::eMM_StartupTasks)
            Menu()->ForceState(CMainMenuScreen::eMM_TitleIntro);
        ASSERT_TRUE(RunUntil([this] { return Menu()->GetState() == CMainMenuScreen::eMM_Idle; }, 900));
    }

    // The signed-in player's id; "me" is signed in when nobody is.
    static std::string LocalPlayer()
    {
        std::string me = CTournamentScreen::LocalUserId();
        if (me.empty())
        {
            me = "me";
            BRResponseUser user;
            user.brapiID = me;
            BRManager::GetManager()->GetSessionModule()->SetUserDetails(user);
        }
        return me;
    }

    // Lets the screen settle for that long on the game's clock, then presents a frame, saves it
    // under the name and hands it back (call through ASSERT_NO_FATAL_FAILURE).
    void Shoot(const std::string& name, std::vector<unsigned char>& frame, double settleSeconds = 0.5)
    {
        RunForGameSeconds(settleSeconds, static_cast<int>(settleSeconds * 600.0) + 1);
        view.AskForFrame();
        ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
        match_window::SaveScreenshot(frame, name);
    }
};
} // namespace tournament_window
