// The shade in front of the online login: found by its name, it stops input and the back key
// from reaching the screens behind, closes in over half a second, and goes two seconds after the
// session reports the login's end, whatever the result.
#include "Game/Screens/Generic/Menu/Account/BRLoginInputBlockingScreen.h"

#include <memory>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/Screens/Generic/Menu/Account/BlockingScreenData.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
class BRLoginInputBlockingScreenTest : public PopupFixture
{
protected:
    // Runs frames of a tenth of a second for the given time.
    void RunFor(CBaseScreen* screen, float seconds)
    {
        for (float run = 0.0f; run < seconds - 0.001f; run += 0.1f)
            Frame(screen, 0.1f);
    }
};
} // namespace

TEST_F(BRLoginInputBlockingScreenTest, StaysInFrontUntilTwoSecondsAfterTheLoginEndsWhateverItsResult)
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
        RunFor(screen, 5.0f);
        EXPECT_FALSE(screen->IsClosing()) << "it went before the login ended";
        EXPECT_NE(screen->GetState(), SCREEN_UNLOAD_REQUESTED);
        EXPECT_FLOAT_EQ(screen->GetGroup().GetScale().x, 1.0f);

        events->SendEvent(std::make_unique<LoginCompleted>(result, BRError()));
        EXPECT_TRUE(screen->IsClosing());
        // Held for a second and a half, then opening out.
        RunFor(screen, 1.5f);
        EXPECT_NE(screen->GetState(), SCREEN_UNLOAD_REQUESTED);
        EXPECT_NEAR(screen->GetGroup().GetScale().x, 1.0f, 1e-4f);
        RunFor(screen, 0.3f);
        EXPECT_GT(screen->GetGroup().GetScale().x, 1.0f);
        EXPECT_NE(screen->GetState(), SCREEN_UNLOAD_REQUESTED);
        RunFor(screen, 0.3f);
        EXPECT_EQ(screen->GetState(), SCREEN_UNLOAD_REQUESTED);
        manager->Tick(SGameTime());
    }
}

TEST_F(BRLoginInputBlockingScreenTest, ALoginDuringTheOpeningHalfSecondClosesTwoSecondsAfterTheEvent)
{
    auto* screen = Open<CBRLoginInputBlockingScreen>("BRLoginInputBlockingScreen", nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(screen->GetGroup().GetScale().x, 3.0f);
    Frame(screen, 0.1f);
    const float opening = screen->GetGroup().GetScale().x;
    EXPECT_LT(opening, 3.0f);
    EXPECT_GT(opening, 1.0f);

    events->SendEvent(std::make_unique<LoginCompleted>(BRSessionStateOpen, BRError()));
    // The closing formula holds the bands shut while more than half a second is left.
    Frame(screen, 0.1f);
    EXPECT_FLOAT_EQ(screen->GetGroup().GetScale().x, 1.0f);
    RunFor(screen, 1.8f);
    EXPECT_NE(screen->GetState(), SCREEN_UNLOAD_REQUESTED);
    RunFor(screen, 0.2f);
    EXPECT_EQ(screen->GetState(), SCREEN_UNLOAD_REQUESTED);
}

TEST_F(BRLoginInputBlockingScreenTest, ASecondLoginWhileClosingStartsTheTwoSecondsAgain)
{
    auto* screen = Open<CBRLoginInputBlockingScreen>("BRLoginInputBlockingScreen", nullptr);
    ASSERT_NE(screen, nullptr);
    events->SendEvent(std::make_unique<LoginCompleted>(BRSessionStateOpen, BRError()));
    RunFor(screen, 1.5f);
    events->SendEvent(std::make_unique<LoginCompleted>(BRSessionStateSwitched, BRError()));
    EXPECT_FLOAT_EQ(screen->GetCountdown(), CBRLoginInputBlockingScreen::kClosingSeconds);
    RunFor(screen, 1.5f);
    EXPECT_NE(screen->GetState(), SCREEN_UNLOAD_REQUESTED);
}

TEST_F(BRLoginInputBlockingScreenTest, TheBandsAreClearInsideAndHalfDarkOutsideUnlessTheDataSaysOtherwise)
{
    struct SCase
    {
        bool withData;
        float alpha;
        float outerAlpha;
        int inner;
        int outer;
    };
    const SCase cases[] = {
        {false, 0.0f, 0.0f, 0, 127},
        {true, 1.0f, 1.0f, 255, 255},
        {true, 0.25f, 0.75f, 63, 191},
    };
    for (const SCase& c : cases)
    {
        CBlockingScreenData data(c.alpha, c.outerAlpha);
        auto* screen = Open<CBRLoginInputBlockingScreen>("BRLoginInputBlockingScreen", c.withData ? &data : nullptr);
        ASSERT_NE(screen, nullptr);
        CColouredQuad* upper = screen->GetUpperBand();
        CColouredQuad* lower = screen->GetLowerBand();
        ASSERT_NE(upper, nullptr);
        ASSERT_NE(lower, nullptr);
        // The upper band's outer corners are 0 and 1, the lower band's 2 and 3.
        EXPECT_NEAR(upper->GetCornerAlpha(0), c.outer, 1);
        EXPECT_NEAR(upper->GetCornerAlpha(1), c.outer, 1);
        EXPECT_NEAR(upper->GetCornerAlpha(2), c.inner, 1);
        EXPECT_NEAR(upper->GetCornerAlpha(3), c.inner, 1);
        EXPECT_NEAR(lower->GetCornerAlpha(2), c.outer, 1);
        EXPECT_NEAR(lower->GetCornerAlpha(3), c.outer, 1);
        EXPECT_NEAR(lower->GetCornerAlpha(0), c.inner, 1);
        EXPECT_NEAR(lower->GetCornerAlpha(1), c.inner, 1);
        EXPECT_EQ(upper->GetCornerColour(0).rgba & CRGBA::kColourBytes, 0u) << "black";
        EXPECT_EQ(upper->GetAlignmentY(), SPRITE_ALIGNMENT_TOP);
        EXPECT_EQ(lower->GetAlignmentY(), SPRITE_ALIGNMENT_BOTTOM);
        EXPECT_LT(upper->GetY(), 0.0f);
        EXPECT_GT(lower->GetY(), 0.0f);
        menu->Unload(screen);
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
