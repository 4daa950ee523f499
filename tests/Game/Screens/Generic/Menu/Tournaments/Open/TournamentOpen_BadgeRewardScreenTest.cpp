// The badge won in an open, revealed letter by letter: its texts, the order the letters come in,
// and taps during and after the reveal.
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpen_BadgeRewardScreen.h"

#include <string>

#include "Framework/NewFramework/Graphics/Objects/ExplodedTextObject.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreenData.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class OpenBadgeRewardScreenTest : public PopupFixture
{
protected:
    TournamentOpen_BadgeRewardScreen* OpenReward(const std::string& badge, const std::string& title)
    {
        data.badge.id = badge;
        data.badge.type = "br_open";
        data.badge.rank = 21;
        data.badge.count = 1;
        data.description = title;
        return Open<TournamentOpen_BadgeRewardScreen>("TournamentOpen_BadgeRewardScreen", &data);
    }
    bool IsOpen(CBaseScreen* screen) const
    {
        return menu->GetScreen("TournamentOpen_BadgeRewardScreen") == screen &&
               screen->GetState() != SCREEN_UNLOAD_REQUESTED;
    }
    // A tap anywhere: down one frame, up the next.
    void Tap(CBaseScreen* screen)
    {
        input.SetFirstTouch(0, 10.0f, 10.0f, &finger, POINTER_NONE, 1.0f);
        Frame(screen, 0.016f);
        input.SetReleasedTouch(0, 10.0f, 10.0f, &finger, POINTER_NONE);
        Frame(screen, 0.016f);
    }

    TournamentOpen_BadgeRewardScreenData data;
    int finger = 0;
};
} // namespace

TEST(OpenBadgeRewardRules, TheMiddleLettersComeFirst)
{
    const float title[] = {0.1f, 0.05f, 0.0f, 0.05f};
    const float tap[] = {0.6f, 0.55f, 0.5f, 0.55f};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(TournamentOpen_BadgeRewardScreen::LetterDelay(i, 4, 0.0f), title[i], 1e-6f) << i;
        EXPECT_NEAR(TournamentOpen_BadgeRewardScreen::LetterDelay(i, 4, 0.5f), tap[i], 1e-6f) << i;
    }
}

TEST_F(OpenBadgeRewardScreenTest, AnEmptyTitleReadsBadgeAwarded)
{
    TournamentOpen_BadgeRewardScreen* screen = OpenReward("open_champion", "");
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->GetTexts().size(), 3u);
    EXPECT_EQ(screen->GetTexts()[0]->GetText(), "BRANNOCK OPEN");
    EXPECT_EQ(screen->GetTexts()[1]->GetText(), "Badge Awarded");
    EXPECT_EQ(screen->GetTexts()[2]->GetText(), "Tap to collect");
    EXPECT_NE(screen->GetBadgeNode(), nullptr);
    menu->Unload(screen);

    TournamentOpen_BadgeRewardScreen* named = OpenReward("open_champion", "Autumn Open Champion");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->GetTexts()[1]->GetText(), "Autumn Open Champion");
}

TEST_F(OpenBadgeRewardScreenTest, ATapDuringTheRevealDoesNotCloseOneAfterItDoes)
{
    TournamentOpen_BadgeRewardScreen* screen = OpenReward("open_champion", "");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->IsRevealRunning());
    Tap(screen);
    EXPECT_TRUE(IsOpen(screen)) << "the reveal is still running";
    EXPECT_TRUE(screen->IsRevealRunning());

    for (int i = 0; i < 120 && screen->IsRevealRunning(); ++i)
        Frame(screen, 0.05f);
    ASSERT_FALSE(screen->IsRevealRunning());
    Tap(screen);
    EXPECT_FALSE(IsOpen(screen)) << "a tap after the reveal collects";
}

TEST_F(OpenBadgeRewardScreenTest, ABadgeThatCannotBeDrawnClosesTheScreen)
{
    CCaptureLog log;
    TournamentOpen_BadgeRewardScreen* screen = OpenReward("no_such_badge", "");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetBadgeNode(), nullptr);
    EXPECT_FALSE(IsOpen(screen));
    EXPECT_FALSE(screen->IsRevealRunning()) << "no reveal was prepared";
}

TEST_F(OpenBadgeRewardScreenTest, TheBackKeyClosesAtAnyTime)
{
    TournamentOpen_BadgeRewardScreen* screen = OpenReward("open_champion", "");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->IsRevealRunning());
    EXPECT_TRUE(screen->HandleBackButton());
    EXPECT_FALSE(IsOpen(screen));
}
