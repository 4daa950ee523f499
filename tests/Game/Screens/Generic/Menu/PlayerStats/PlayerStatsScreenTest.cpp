// The player statistics popup and the achievements screen in their least forms: the popup owns
// the record it is opened with and shows its player, the achievements screen its title and back.
#include <gtest/gtest.h>

#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Screens/Generic/Menu/PlayerStats/AchievementScreen.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreen.h"
#include "tests/Game/StartedGame.h"

namespace
{
class PlayerStatsScreenTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        Start();
    }
};
} // namespace

TEST_F(PlayerStatsScreenTest, ThePopupTakesItsRecordAndShowsThatPlayer)
{
    // Handed over on the heap and never freed here: the popup frees it (the leak check of the
    // sanitizer build would name it otherwise).
    auto* record = new SPlayerStatsScreenData();
    record->stats.Name = "Ann";
    record->stats.Wins = 3;
    record->stats.Losses = 1;
    record->stats.Battlescore = 900;
    record->isLocal = false;
    auto* popup = new CPlayerStatsScreen(game->GetGamePointers());
    game->m_pScreenManager->Load(popup, record, -10.0f, SCREEN_FLAG_REPLACE_CHILDREN);

    EXPECT_EQ(popup->GetName(), "PlayerStatsScreen");
    EXPECT_EQ(popup->GetStats().Name, "Ann");
    EXPECT_FALSE(popup->IsOwnProfile());
    EXPECT_EQ(popup->GetTitleText()->GetText(), "Ann");
    const std::string text = popup->GetMessageText()->GetText();
    for (const char* line : {"Wins: 3", "Losses: 1", "Battle score: 900"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(PlayerStatsScreenTest, WithoutARecordThePopupShowsTheLocalProfile)
{
    auto* popup = new CPlayerStatsScreen(game->GetGamePointers());
    game->m_pScreenManager->Load(popup, nullptr, -10.0f, SCREEN_FLAG_REPLACE_CHILDREN);
    EXPECT_TRUE(popup->IsOwnProfile());
    EXPECT_EQ(popup->GetStats().Name, game->GetGamePointers()->m_pPlayerProfile->GetPlayerStats(false).Name);
}

TEST_F(PlayerStatsScreenTest, TheAchievementsScreenShowsItsTitleAndGoesBack)
{
    auto* achievements = new CAchievementScreen(game->GetGamePointers());
    game->m_pScreenManager->Load(achievements, nullptr, -10.0f, SCREEN_FLAG_REPLACE_CHILDREN);
    EXPECT_EQ(achievements->GetName(), "AchievementScreen");
    EXPECT_EQ(achievements->GetTitleText()->GetText(), "ACHIEVEMENTS");
    EXPECT_EQ(achievements->GetButtonLabel()->GetText(), "BACK");
    EXPECT_TRUE(achievements->HandleBackButton());
}
