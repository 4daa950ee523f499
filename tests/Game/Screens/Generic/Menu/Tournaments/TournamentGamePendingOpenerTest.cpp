// What opens the bar of a waiting tournament match over a match: the notice of the player's next
// matchup, unless it is the match being played, once, passed on to the menus.
#include <gtest/gtest.h>

#include <array>
#include <list>
#include <memory>
#include <string>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Objects/Tournaments/TournamentEvents.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentGamePendingOpener.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentGamePendingScreen.h"
#include "tests/Game/Objects/Tournaments/PendingMatchupNotice.h"
#include "tests/Game/Screens/Generic/Menu/Tournaments/TournamentScreenFixture.h"
#include "tests/Game/TestGame.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class TournamentGamePendingOpenerTest : public TournamentScreenFixture
{
protected:
    CTournamentGamePendingScreen* Bar()
    {
        return manager->GetScreenRecursive<CTournamentGamePendingScreen>("TournamentGamePendingScreen");
    }
    // The bars in the tree that name the player.
    int BarsOn(const std::string& opponent)
    {
        std::list<CBaseScreen*> screens;
        manager->GetScreenListRecursive(screens);
        int count = 0;
        for (CBaseScreen* screen : screens)
        {
            const auto* bar = dynamic_cast<const CTournamentGamePendingScreen*>(screen);
            count += bar != nullptr && bar->GetOpponentId() == opponent ? 1 : 0;
        }
        return count;
    }
};

TEST_F(TournamentGamePendingOpenerTest, TheNoticeOpensTheBarOnTheOtherPlayerOnceAndGoesOnToTheMenus)
{
    const struct
    {
        std::array<std::string, 2> players;
        int32_t side;
    } rows[] = {{{"me", "rival"}, 0}, {{"rival", "me"}, 1}};
    int bars = 0;
    for (const auto& row : rows)
    {
        CEventRecorder<Tournament::PendingMatchupEvent> menus(*events);
        auto opener = std::make_unique<CTournamentGamePendingOpener>(bag.get(), "OTHER");
        events->SendEvent(MakePendingMatchupNotice(row.players, row.side, 0));
        EXPECT_EQ(BarsOn("rival"), ++bars) << "side " << row.side;
        EXPECT_EQ(opener->GetSubscribedManager(), nullptr) << "it no longer listens";
        // The menus hear the notice and the copy passed on, which carries the same matchup.
        ASSERT_EQ(menus.seen.size(), 2u);
        EXPECT_EQ(menus.seen[1].tournament.id, "T1");
        EXPECT_EQ(menus.seen[1].position.side, row.side);
        // A later notice reaches the menus only.
        events->SendEvent(MakePendingMatchupNotice(row.players, row.side, 1));
        EXPECT_EQ(menus.seen.size(), 3u);
        EXPECT_EQ(BarsOn("rival"), bars) << "no second bar";
    }
}

TEST_F(TournamentGamePendingOpenerTest, TheNoticeOfTheMatchBeingPlayedOpensNothingAndTheNextOneDoes)
{
    CEventRecorder<Tournament::PendingMatchupEvent> menus(*events);
    CTournamentGamePendingOpener opener(bag.get(), "M1");
    events->SendEvent(MakePendingMatchupNotice({"me", "rival"}, 0, 0));
    EXPECT_EQ(Bar(), nullptr);
    EXPECT_EQ(opener.GetSubscribedManager(), events) << "it still listens";
    EXPECT_EQ(menus.seen.size(), 1u) << "nothing passed on";
    // The next map has no relay match yet, so it is not the one on screen.
    events->SendEvent(MakePendingMatchupNotice({"me", "rival"}, 0, 1));
    ASSERT_NE(Bar(), nullptr);
    EXPECT_EQ(opener.GetSubscribedManager(), nullptr);
}

TEST_F(TournamentGamePendingOpenerTest, ANoticeWithoutItsMatchupIsReportedAndTheBarNamesNoOne)
{
    CCaptureLog log;
    CTournamentGamePendingOpener opener(bag.get(), "");
    std::unique_ptr<Tournament::PendingMatchupEvent> notice = MakePendingMatchupNotice({"me", "rival"}, 0, 0);
    notice->position.match = 5;
    events->SendEvent(std::move(notice));
    EXPECT_TRUE(log.HasLineContaining("[Tournaments] Missing matchup data"));
    ASSERT_NE(Bar(), nullptr);
    EXPECT_EQ(Bar()->GetOpponentId(), "");
    EXPECT_TRUE(statsAsked.empty()) << "no one to ask about";
}
} // namespace
