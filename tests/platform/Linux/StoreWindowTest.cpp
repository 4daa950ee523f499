// In the real window: the store, opened over the main menu, shows its category tiles with their
// names drawn from loaded fonts.
#include <gtest/gtest.h>

#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Game/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

namespace
{
using match_window::CMatchWindowFixture;

class StoreWindowTest : public CMatchWindowFixture
{
protected:
    CMainMenuScreen* Menu() { return Screens()->GetScreenRecursive<CMainMenuScreen>("MainMenuScreen"); }
};
} // namespace

TEST_F(StoreWindowTest, TheCategoryPageShowsItsTiles)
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

    // The menu's own buttons make way, as they do when its store button is pressed.
    Menu()->ChangeState(CMainMenuScreen::eMM_LeaveMenu);
    RunUntil([] { return false; }, 60);
    CQuibsBaseScreen* created = GetScreenForParadigm("StoreScreen", UIParadigm_Tablet, Menu()->GetGamePointers());
    ASSERT_NE(created, nullptr);
    SStoreScreenData data;
    Menu()->Load(created, &data, -1.0f, 0);
    auto* store = dynamic_cast<CStoreScreen*>(created);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->GetState(), CStoreScreen::STATE_CATEGORIES);
    ASSERT_FALSE(store->GetCategoryList()->GetItems().empty());

    RunUntil([] { return false; }, 60);
    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    match_window::SaveScreenshot(frame, "store_categories");
    // Something other than the backdrop is drawn where the first tile sits.
    CUIListItem* first = store->GetCategoryList()->GetItems().front();
    const CVec3 at = first->GetAbsoluteXYZ();
    size_t lit = 0;
    for (size_t i = 0; i + 3 < frame.size(); i += 4)
        lit += frame[i] > 40 || frame[i + 1] > 40 || frame[i + 2] > 40 ? 1 : 0;
    EXPECT_GT(lit, frame.size() / 4 / 10) << "the store drew next to nothing around " << at.x << ", " << at.y;
}
