// The main menu started without a services address, headless: the start-up chain tells the player
// at once that it needs the internet, keeps saying so, and the quit button still answers.
#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/Startup/MainMenuLinearTasks.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "tests/Game/StartedGame.h"

namespace
{
// The started game with its reachability in the test's hands.
class CReachableGame : public CStartedGame
{
public:
    using CApp::m_eReachability;
};

class MainMenuOfflineStartTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        // The machine's network is up, as it is on a player's machine: only the address is missing.
        Start<CReachableGame>()->m_eReachability = REACH_REACHABLE;
    }
    // One frame of the game and of the menu: headless, the screen manager holds the menu back
    // (its textures never finish loading), so its frame step is run here.
    void Step(CMainMenuScreen* menu, float seconds)
    {
        Frame(seconds);
        SGameTime time;
        time.fDeltaTime = seconds;
        menu->Process(time);
    }
};
} // namespace

TEST_F(MainMenuOfflineStartTest, WithoutAServicesAddressTheStartSaysInternetConnectionRequiredWithinASecond)
{
    ASSERT_FALSE(vital_tasks::SkuDownloaded::HasServicesAddress());
    auto* menu = new CMainMenuScreen(game->GetGamePointers());
    game->m_pScreenManager->Load(menu, new SMainMenuScreenData(), 0.0f, SCREEN_FLAG_REPLACE_CHILDREN);
    menu->ChangeState(CMainMenuScreen::eMM_StartupTasks);
    ASSERT_NE(menu->GetStatusText(), nullptr);

    // Frames of 1/30 s: the words come within a second.
    int frames = 0;
    while (frames < 30 && menu->GetStatusText()->GetText() != "Internet Connection Required")
    {
        Step(menu, 1.0f / 30.0f);
        ++frames;
    }
    EXPECT_EQ(menu->GetStatusText()->GetText(), "Internet Connection Required");
    EXPECT_LT(frames, 30) << "more than a second";

    // The chain waits with those words past its deadline, and is not started again over them.
    CompoundTask* chain = menu->GetStartupTasks();
    for (int second = 0; second < 2 * static_cast<int>(SVitalTaskSettings::fTaskDeadline); ++second)
        Step(menu, 1.0f);
    EXPECT_EQ(menu->GetStatusText()->GetText(), "Internet Connection Required");
    EXPECT_EQ(menu->GetStartupTasks(), chain) << "the chain was started again";
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_StartupTasks);

    // The way out the player has there: the quit button asks the quit question.
    menu->HandleButton("Quit", "");
    EXPECT_NE(game->m_pScreenManager->GetScreenRecursive("ConfirmationScreen"), nullptr);
}
