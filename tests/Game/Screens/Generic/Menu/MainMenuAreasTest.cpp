// The areas the main menu opens without screen data from elsewhere get their own default data, and
// the areas the server settings switch off answer with their alert and leave the menu where it is.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySelectScreenData.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Screens/Generic/Menu/Store/DecalShopScreen.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "Game/Settings/ReplaySettings.h"
#include "tests/Game/StartedGame.h"

namespace
{
class MainMenuAreasTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        Start();
        menu = new CMainMenuScreen(game->GetGamePointers());
        game->m_pScreenManager->Load(menu, new SMainMenuScreenData(), 0.0f, SCREEN_FLAG_REPLACE_CHILDREN);
        menu->ForceState(CMainMenuScreen::eMM_Idle);
    }
    void TearDown() override
    {
        Replays::Settings::bFrontendEnabled = false;
        NGuild::SSettings::ResetToDefaults();
        CMainMenuScreen::ResetRunFlags();
        StartedGameTest::TearDown();
    }

    // The alert over the menu with the title, null when there is none.
    CAlertScreen* AlertTitled(const std::string& title) const
    {
        std::list<CBaseScreen*> screens;
        game->m_pScreenManager->GetScreenListRecursive(screens);
        for (CBaseScreen* screen : screens)
        {
            auto* alert = dynamic_cast<CAlertScreen*>(screen);
            if (alert && alert->GetTitleText() && alert->GetTitleText()->GetText() == title)
                return alert;
        }
        return nullptr;
    }
    std::string Text(uint32_t id) const { return game->GetGamePointers()->m_pLoc->GetText(id); }

    CMainMenuScreen* menu = nullptr;
};
} // namespace

TEST_F(MainMenuAreasTest, AreasOpenedWithoutDataGetTheirDefaultData)
{
    const struct
    {
        const char* hit;
        const char* argument;
        const char* screen;
        std::function<bool(const IScreenData*)> expected;
    } cases[] = {
        {"Lumo", "", "ReplaySelectScreen",
         [](const IScreenData* data)
         {
             const auto* replays = dynamic_cast<const Replays::CReplaySelectScreenData*>(data);
             return replays && replays->sReturnScreen.empty() && replays->iCategory == 1 && replays->iFilter == 1;
         }},
        {"Towers", "DartTower", "TowersShopScreen",
         [](const IScreenData* data)
         {
             const auto* shop = dynamic_cast<const STowersShopScreenData*>(data);
             return shop && shop->m_sTower == "DartTower" && shop->m_bFlag;
         }},
        {"Quibs", "red_decal", "DecalShopScreen",
         [](const IScreenData* data)
         {
             const auto* shop = dynamic_cast<const SDecalShopScreenData*>(data);
             return shop && shop->m_sSelectedDecal == "red_decal";
         }},
        {"Deck", "", "BattleCardDeckScreen",
         [](const IScreenData* data) { return dynamic_cast<const SBattleCardDeckScreenData*>(data) != nullptr; }},
        {"Store", "club_pass", "StoreScreen",
         [](const IScreenData* data)
         {
             const auto* store = dynamic_cast<const SStoreScreenData*>(data);
             return store && store->m_sItem == "club_pass";
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hit);
        menu->m_sHitButton = c.hit;
        menu->m_sHitButtonArg = c.argument;
        menu->ActOnHitButton(CMainMenuScreen::eMM_InScreen);
        EXPECT_NE(menu->GetScreen(c.screen), nullptr);
        EXPECT_TRUE(c.expected(menu->GetOpenedScreenData())) << "the default data of " << c.screen;
        EXPECT_TRUE(menu->m_sHitButton.empty());
        if (CBaseScreen* opened = menu->GetScreen(c.screen))
            menu->Unload(opened);
        menu->ForceState(CMainMenuScreen::eMM_Idle);
    }
}

TEST_F(MainMenuAreasTest, ReplaysAndClansSwitchedOffAnswerWithTheirAlertAndTheMenuStaysIdle)
{
    const struct
    {
        const char* button;
        bool* enabled;
        uint32_t title;
        uint32_t message;
        const char* screen;
    } cases[] = {
        {"Lumo", &Replays::Settings::bFrontendEnabled, 190u, 191u, "ReplaySelectScreen"},
        {"Guilds", &NGuild::SSettings::bEnabled, 156u, 157u, "GuildTOCScreen"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.button);
        *c.enabled = false;
        menu->HandleButton(c.button, "");
        CAlertScreen* alert = AlertTitled(Text(c.title));
        ASSERT_NE(alert, nullptr) << "the alert " << c.title;
        EXPECT_EQ(alert->GetMessageText()->GetText(), Text(c.message));
        EXPECT_EQ(menu->GetScreen(c.screen), nullptr);
        EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_Idle);
        EXPECT_TRUE(menu->m_sHitButton.empty()) << "nothing waits to open";
    }
}
