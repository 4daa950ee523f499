// In the real window: the weekly reward popup over the main menu with a badge, medallions and
// tokens, its round-up ornaments beside the panel, and every word inside the panel, the button's
// inside the button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Screens/Generic/Menu/Leaderboards/LeaderboardRewardScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

namespace
{
using LeaderboardRewardWindowTest = match_window::CMenuWindowFixture;

void ExpectInside(const match_window::SDrawnBox& inner, const match_window::SDrawnBox& outer, const std::string& what)
{
    EXPECT_GE(inner.left, outer.left - 0.5f) << what << " sticks out on the left";
    EXPECT_LE(inner.right, outer.right + 0.5f) << what << " sticks out on the right";
    EXPECT_GE(inner.top, outer.top - 0.5f) << what << " sticks out at the top";
    EXPECT_LE(inner.bottom, outer.bottom + 0.5f) << what << " sticks out at the bottom";
}
} // namespace

TEST_F(LeaderboardRewardWindowTest, AWideAwardsWordsStayInsideThePanelAndTheButtonsInsideTheButton)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    SLeaderboardRewardScreenData data;
    data.type = NLeaderboard::EType::WORLD;
    data.entry = NLeaderboard::SEntry("me");
    data.entry.rank = 1233;
    data.entry.score = 4200;
    data.award = std::make_unique<SWeeklyAwardInfo>();
    data.award->medallions = 1200;
    data.award->tokens = 25;
    data.award->badge = "gold";
    CQuibsBaseScreen* created =
        GetScreenForParadigm("LeaderboardRewardScreen", UIParadigm_Tablet, Menu()->GetGamePointers());
    ASSERT_NE(created, nullptr);
    Menu()->Load(created, &data, -10.0f, 0);
    auto* popup = dynamic_cast<CLeaderboardRewardScreen*>(created);
    ASSERT_NE(popup, nullptr);
    RunForGameSeconds(1.5, 900);
    ASSERT_EQ(popup->GetTileKinds(), (std::vector<std::string>{"badge", "medallions", "tokens"}));
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_NE(popup->GetOrnament(i), nullptr);
        ASSERT_NE(popup->GetColouredOrnament(i), nullptr);
        EXPECT_TRUE(popup->GetOrnament(i)->m_bVisible && popup->GetColouredOrnament(i)->m_bVisible)
            << "every ornament came in";
    }
    ASSERT_FALSE(Screenshot("leaderboard_reward").empty());

    ASSERT_NE(popup->GetPanel(), nullptr);
    const match_window::SDrawnBox panel = match_window::DrawnBox(*popup->GetPanel());
    auto* button = dynamic_cast<CBasePositionableObject*>(popup->GetButton());
    ASSERT_NE(button, nullptr);
    const match_window::SDrawnBox buttonBox = match_window::DrawnBox(*button);
    ExpectInside(buttonBox, panel, "the button");
    // "You Earned" ends above the reward row, and the final rank starts below it.
    auto overlap = [](const match_window::SDrawnBox& a, const match_window::SDrawnBox& b)
    { return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom; };
    std::vector<match_window::SDrawnBox> tiles;
    for (const CBasePositionableObject& tile : popup->GetRewardList()->GetChildren())
    {
        const CBasePositionableObject& recess = *tile.GetChildren().begin();
        tiles.push_back(match_window::DrawnBox(const_cast<CBasePositionableObject&>(recess)));
    }
    ASSERT_EQ(tiles.size(), 3u);
    for (const CTextObject* line : {popup->GetEarnedText(), popup->GetRankText(), popup->GetTitleText()})
    {
        ASSERT_NE(line, nullptr);
        const match_window::SDrawnBox box = match_window::DrawnBox(const_cast<CTextObject&>(*line));
        for (const match_window::SDrawnBox& tile : tiles)
            EXPECT_FALSE(overlap(box, tile)) << "\"" << line->GetText() << "\" lies on a reward tile";
    }
    std::vector<const CTextObject*> texts;
    match_window::CollectTexts(popup->GetRoot(), texts);
    ASSERT_GE(texts.size(), 5u) << "title, earned, badge, two values, rank and button at least";
    for (const CTextObject* text : texts)
    {
        if (text->GetText().empty())
            continue;
        const match_window::SDrawnBox box = match_window::DrawnBox(const_cast<CTextObject&>(*text));
        ExpectInside(box, text == popup->GetButtonText() ? buttonBox : panel, "\"" + text->GetText() + "\"");
    }
}
