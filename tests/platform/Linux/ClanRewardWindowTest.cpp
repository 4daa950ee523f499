// In the real window, over the main menu: the war-chest reward popup shows the chest the clan won
// from the shipped tiers, opens it onto its prizes, and collects them once.
#include <gtest/gtest.h>

#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildWarChestRewardScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/Support/SceneSearch.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

namespace
{
using match_window::CMatchWindowFixture;

class ClanRewardWindowTest : public CMatchWindowFixture
{
protected:
    CMainMenuScreen* Menu() { return Screens()->GetScreenRecursive<CMainMenuScreen>("MainMenuScreen"); }

    void BringUpMenuAndMakeWay()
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
        Menu()->ChangeState(CMainMenuScreen::eMM_LeaveMenu);
        RunUntil([] { return false; }, 60);
    }

    std::vector<unsigned char> Screenshot(const std::string& name)
    {
        view.AskForFrame();
        std::vector<unsigned char> frame;
        EXPECT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
        match_window::SaveScreenshot(frame, name);
        return frame;
    }
};
} // namespace

TEST_F(ClanRewardWindowTest, TheWonChestOpensOntoItsPrizesAndIsCollectedOnce)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    ASSERT_EQ(NGuild::SSettings::WarChestTiers.size(), 3u) << "the shipped settings' three chests";
    CGameSystemPointers* pointers = Menu()->GetGamePointers();
    CPlayerProfileV1* profile = pointers->m_pPlayerProfile;
    ASSERT_NE(profile, nullptr);

    // The golden chest with a hero bonus of x1.5.
    NGuild::SWarChestInfo chest;
    chest.sTier = NGuild::SSettings::WarChestTiers[2];
    chest.iHeroBonus = 15;
    CQuibsBaseScreen* created = GetScreenForParadigm("GuildWarChestRewardScreen", UIParadigm_Tablet, pointers);
    ASSERT_NE(created, nullptr);
    SGuildWarChestRewardScreenData data(chest);
    Menu()->Load(created, &data, -10.0f, 0);
    created->Show();
    auto* popup = dynamic_cast<CGuildWarChestRewardScreen*>(created);
    ASSERT_NE(popup, nullptr);
    RunUntil([] { return false; }, 90);
    ASSERT_FALSE(Screenshot("clan_reward_chest").empty());

    // Opened: medallions, energy and a symbol piece, each its own category.
    CBaseButton* open = FindButtonUnder(popup->GetRoot(), "Open");
    ASSERT_NE(open, nullptr);
    popup->HandleButton(open);
    EXPECT_EQ(popup->GetCategoryList()->GetItems().size(), 3u);
    RunUntil([] { return false; }, 150);
    ASSERT_FALSE(Screenshot("clan_reward_prizes").empty());

    const uint64_t medallions = profile->Medallions;
    CBaseButton* collect = FindButtonUnder(popup->GetRoot(), "Collect");
    ASSERT_NE(collect, nullptr);
    popup->HandleButton(collect);
    popup->HandleButton(collect);
    // 1000 and its bonus of 1500 (x1.5 of medallions only, the shipped hero prizes).
    EXPECT_EQ(profile->Medallions, medallions + 2500);
    EXPECT_TRUE(profile->IsGuildSymbolComponentUnlocked("colour_gold"));
}
