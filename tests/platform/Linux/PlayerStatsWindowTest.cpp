// In the real window: the player statistics popup over the main menu, with the clan line its clan
// fetch adds under the statistics, clear of the title and the button and on the card.
#include <gtest/gtest.h>

#include <string>

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreen.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreenData.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

namespace
{
class PlayerStatsWindowTest : public match_window::CMenuWindowFixture
{
};
} // namespace

TEST_F(PlayerStatsWindowTest, TheClanLineSitsBetweenTheTitleAndTheButtonOnTheCard)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    auto* record = new SPlayerStatsScreenData();
    record->sStats.Name = "Ann";
    record->sStats.Wins = 12;
    record->sStats.Losses = 3;
    record->sStats.BestWinStreak = 5;
    record->sStats.Battlescore = 4200;
    auto* popup = new CPlayerStatsScreen(Menu()->GetGamePointers());
    Menu()->Load(popup, record, -10.0f, 0);
    RunForGameSeconds(0.17, 100);
    // The text the popup shows once the fetch has named the player's clan.
    ASSERT_NE(popup->GetMessageText(), nullptr);
    popup->GetMessageText()->SetText(CPlayerStatsScreen::DescribeStats(popup->GetStats(), true, "Keepers"));
    RunForGameSeconds(0.83, 500);
    Screenshot("player_stats_popup_clan");

    ASSERT_NE(popup->GetTitleText(), nullptr);
    auto* ok = dynamic_cast<CFlashingButton*>(popup->GetButton());
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(popup->GetBackground(), nullptr);
    const match_window::SDrawnBox message = match_window::DrawnBox(*popup->GetMessageText());
    const match_window::SDrawnBox title = match_window::DrawnBox(*popup->GetTitleText());
    const match_window::SDrawnBox button = match_window::DrawnBox(*ok);
    const match_window::SDrawnBox card = match_window::DrawnBox(*popup->GetBackground());
    EXPECT_GE(message.top, title.bottom) << "the statistics start under the title";
    EXPECT_LE(message.bottom, button.top) << "and end over the button";
    EXPECT_GE(message.left, card.left);
    EXPECT_LE(message.right, card.right);
    EXPECT_LE(message.bottom, card.bottom);
}
