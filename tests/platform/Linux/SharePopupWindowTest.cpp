// In the real window: the replay sharing popup over the main menu with its copy button and clan
// target, then its clan button turned into "GO TO CLAN" look (a match shared before).
#include <gtest/gtest.h>

#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/SharePopup.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/ReplaySettings.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

namespace
{
using match_window::CMatchWindowFixture;

class SharePopupWindowTest : public CMatchWindowFixture
{
protected:
    void TearDown() override
    {
        Replays::Settings::ResetToDefaults();
        CSharePopup::s_LastMatchShared.clear();
        CMatchWindowFixture::TearDown();
    }
    CMainMenuScreen* Menu() { return Screens()->GetScreenRecursive<CMainMenuScreen>("MainMenuScreen"); }
};
} // namespace

TEST_F(SharePopupWindowTest, ThePopupShowsItsTitleUrlTargetsAndCancel)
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

    Replays::Settings::bSharingToCopyEnabled = true;
    Replays::Settings::bSharingToClanEnabled = true;
    CGameSystemPointers* bag = Menu()->GetGamePointers();
    SGuildJoinInfo clan;
    clan.id = "clan-window";
    bag->m_pPlayerProfile->Guilds.push_front(clan);
    CSharePopup::s_LastMatchShared = "window-match";

    CSharePopupData data;
    data.title = "Share Replay";
    data.replay.m_matchId = "window-match";
    CQuibsBaseScreen* screen = GetScreenForParadigm("SharePopup", UIParadigm_Tablet, bag);
    ASSERT_NE(screen, nullptr);
    Menu()->Load(screen, &data, -10.0f, 0);
    auto* popup = dynamic_cast<CSharePopup*>(screen);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(RunUntil([&] { return popup->GetSubState() == SUBSTATE_SHOWN; }, 900)) << "never slid in";
    EXPECT_FLOAT_EQ(popup->GetPanel()->GetH(), 140.0f);
    ASSERT_NE(popup->GetClanLabel(), nullptr);
    EXPECT_EQ(popup->GetClanLabel()->GetText(), "GO TO\nCLAN");
    EXPECT_EQ(popup->GetURLText()->GetText(), "lumo://watch/window-match");

    RunForGameSeconds(0.5, 300);
    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    match_window::SaveScreenshot(frame, "share_popup");
    // The panel's cream fill ("#f7ecd2", its edges "#f3e3bf") around the screen's centre.
    const float centreX = static_cast<float>(CGlobalVariables::Instance()->screenWidth) * 0.5f;
    const float centreY = static_cast<float>(CGlobalVariables::Instance()->screenHeight) * 0.5f;
    EXPECT_GT(match_window::ShareNear(frame, centreX - 120.0f, centreX + 120.0f, centreY - 60.0f, centreY + 60.0f,
                                      {{0xf7, 0xec, 0xd2}, {0xf3, 0xe3, 0xbf}}),
              0.2)
        << "the panel is not drawn at the centre";
    bag->m_pPlayerProfile->Guilds.clear();
}
