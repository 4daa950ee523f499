// The achievements screen's list, headless over the shipped pack: in alphabetical order of the
// names it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/PlayerStats/AchievementScreen.h"
#include "tests/Game/StartedGame.h"

namespace
{
class AchievementScreenTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        Start();
    }
};
} // namespace

TEST_F(AchievementScreenTest, TheRowsStandInAlphabeticalOrderOfTheirNamesDownOneColumnThenTheNext)
{
    auto* achievements = new CAchievementScreen(game->GetGamePointers());
    game->m_pScreenManager->Load(achievements, nullptr, -10.0f, SCREEN_FLAG_REPLACE_CHILDREN);
    const std::vector<CAchievementScreen::SRow>& rows = achievements->GetRows();
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows.front().name->GetText(), "Boosted");
    EXPECT_EQ(rows.back().name->GetText(), "Winner");
    for (size_t i = 1; i < rows.size(); ++i)
    {
        const std::string before = StringHelper::ToLower(rows[i - 1].name->GetText());
        const std::string after = StringHelper::ToLower(rows[i].name->GetText());
        EXPECT_LT(before, after) << "row " << i;
        // Read down a column first: a row stands below the one before it, or heads the next column.
        const bool sameColumn = i % 8 != 0;
        if (sameColumn)
        {
            EXPECT_GT(rows[i].name->GetY(), rows[i - 1].name->GetY()) << "row " << i;
        }
        else
        {
            EXPECT_GT(rows[i].name->GetX(), rows[i - 1].name->GetX()) << "row " << i;
        }
    }
}
