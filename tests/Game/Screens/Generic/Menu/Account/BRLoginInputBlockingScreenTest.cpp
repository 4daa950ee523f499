// The screen in front of the online login: found by its name, it stops input and the back key
// from reaching the screens behind, and goes once the session reports the login's end, whatever
// the result.
#include "Game/Screens/Generic/Menu/Account/BRLoginInputBlockingScreen.h"

#include <vector>

#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
using BRLoginInputBlockingScreenTest = PopupFixture;
} // namespace

TEST_F(BRLoginInputBlockingScreenTest, StaysInFrontUntilTheLoginEndsWhateverItsResult)
{
    const std::vector<BRSessionState> results = {BRSessionStateOpen, BRSessionStateOpenNewUser,
                                                 BRSessionStateClosedLoginFailed};
    for (const BRSessionState result : results)
    {
        SCOPED_TRACE(static_cast<int>(result));
        auto* screen = Open<CBRLoginInputBlockingScreen>("BRLoginInputBlockingScreen", nullptr);
        ASSERT_NE(screen, nullptr) << "the registry does not know the screen";
        EXPECT_EQ(screen->GetName(), "BRLoginInputBlockingScreen");
        EXPECT_TRUE(screen->HasScreenProperty(SCREEN_BLOCKS_INPUT));
        for (int i = 0; i < 5; ++i)
            Frame(screen, 0.1f);
        EXPECT_FALSE(screen->IsClosing()) << "it went before the login ended";
        EXPECT_NE(screen->GetState(), SCREEN_UNLOAD_REQUESTED);

        events->SendEvent(new LoginCompleted(result, BRError()));
        EXPECT_TRUE(screen->IsClosing());
        EXPECT_EQ(screen->GetState(), SCREEN_UNLOAD_REQUESTED);
        manager->Tick(SGameTime());
    }
}

TEST_F(BRLoginInputBlockingScreenTest, TheBackKeyDoesNotReachTheScreensBehind)
{
    menu->actsOnBack = true;
    auto* screen = Open<CBRLoginInputBlockingScreen>("BRLoginInputBlockingScreen", nullptr, manager.get());
    ASSERT_NE(screen, nullptr);
    for (int i = 0; i < 6; ++i)
        Frame(screen, 0.1f);
    manager->Tick(SGameTime());
    manager->CallBackButtonPressed(&CBaseScreen::BackButtonPressed);
    EXPECT_EQ(menu->backPresses, 0);
}
