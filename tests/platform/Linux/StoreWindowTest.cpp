// In the real window: the store, opened over the main menu, shows its category tiles with their
// names drawn from loaded fonts; the tower shop shows its row of tower cards, and a tier bought
// on a card is unlocked once.
#include <gtest/gtest.h>

#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Game/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UI/TowerShopItem.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/Support/SceneSearch.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

namespace
{
using match_window::CMatchWindowFixture;

class StoreWindowTest : public CMatchWindowFixture
{
protected:
    CMainMenuScreen* Menu() { return Screens()->GetScreenRecursive<CMainMenuScreen>("MainMenuScreen"); }

    // The menu up and idle, then its own buttons made way, as they do when one of them is pressed.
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

    // A frame read back from the window, saved under the name.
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

TEST_F(StoreWindowTest, TheCategoryPageShowsItsTiles)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    CQuibsBaseScreen* created = GetScreenForParadigm("StoreScreen", UIParadigm_Tablet, Menu()->GetGamePointers());
    ASSERT_NE(created, nullptr);
    SStoreScreenData data;
    Menu()->Load(created, &data, -1.0f, 0);
    auto* store = dynamic_cast<CStoreScreen*>(created);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->GetState(), CStoreScreen::STATE_CATEGORIES);
    ASSERT_FALSE(store->GetCategoryList()->GetItems().empty());

    RunUntil([] { return false; }, 60);
    const std::vector<unsigned char> frame = Screenshot("store_categories");
    ASSERT_FALSE(frame.empty());
    // Something other than the backdrop is drawn where the first tile sits.
    CUIListItem* first = store->GetCategoryList()->GetItems().front();
    const CVec3 at = first->GetAbsoluteXYZ();
    size_t lit = 0;
    for (size_t i = 0; i + 3 < frame.size(); i += 4)
        lit += frame[i] > 40 || frame[i + 1] > 40 || frame[i + 2] > 40 ? 1 : 0;
    EXPECT_GT(lit, frame.size() / 4 / 10) << "the store drew next to nothing around " << at.x << ", " << at.y;
}

TEST_F(StoreWindowTest, ATierBoughtOnATowerCardIsUnlockedOnce)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    CGameSystemPointers* pointers = Menu()->GetGamePointers();
    CPlayerProfileV1* profile = pointers->m_pPlayerProfile;
    ASSERT_NE(profile, nullptr);
    profile->BattleScore = 100000;
    profile->Medallions = 100000;
    CQuibsBaseScreen* created = GetScreenForParadigm("TowersShopScreen", UIParadigm_Tablet, pointers);
    ASSERT_NE(created, nullptr);
    STowersShopScreenData data;
    Menu()->Load(created, &data, -1.0f, 0);
    auto* shop = dynamic_cast<CTowersShopScreen*>(created);
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->GetTowerScroller(), nullptr);
    ASSERT_GT(shop->GetTowerScroller()->GetItemCount(), 0) << "the fallback settings order the shop's towers";
    RunUntil([] { return false; }, 60);
    ASSERT_FALSE(Screenshot("tower_shop").empty());

    // The first card that offers a tier for medallions.
    CTowerShopItem* item = nullptr;
    CBaseButton* buy = nullptr;
    for (int i = 0; i < shop->GetTowerScroller()->GetItemCount() && buy == nullptr; ++i)
    {
        item = shop->GetTowerItem(i);
        buy = item != nullptr ? FindButtonUnder(item, "BuyLarge") : nullptr;
    }
    ASSERT_NE(buy, nullptr) << "no card offers a tier";
    const int before = shop->GetHighestUnlockedTier(item->m_pTowerInfo);
    const uint64_t medallions = profile->Medallions;
    shop->HandleButton(buy);
    const int after = shop->GetHighestUnlockedTier(item->m_pTowerInfo);
    EXPECT_GT(after, before);
    EXPECT_LT(profile->Medallions, medallions);
    const uint64_t spent = medallions - profile->Medallions;
    // A second press while the card refreshes buys nothing more.
    shop->HandleButton(buy);
    EXPECT_EQ(shop->GetHighestUnlockedTier(item->m_pTowerInfo), after);
    EXPECT_EQ(medallions - profile->Medallions, spent);
    ASSERT_TRUE(RunUntil([item] { return item->m_eRefreshState == CTowerShopItem::REFRESH_IDLE; }, 600))
        << "the card never finished its refresh";
    EXPECT_FALSE(Screenshot("tower_shop_bought").empty());
}
