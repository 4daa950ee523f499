// The week's challenge as a player on one machine meets it: the double publishes the pack's own
// settings with the shipped challenge as the week's live event, the menu offers its button, the
// popup downloads the challenge from the double, and the match against the recorded player plays
// to its end. Setting KESH5_MATCH_SCREENSHOTS to a folder saves the popup and the match there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/UI/FlashingButton.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/ChallengePopUp.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/TestDeadline.h"
#include "tests/platform/Linux/ServicesWindowFixture.h"

namespace
{
class ChallengeWindowTest : public match_window::CServicesWindowFixture
{
protected:
    std::vector<std::string> ServicesArguments() const override
    {
        return {"--server-settings",
                std::string(KESH5_RESOURCE_DIR) + "/Assets/JSON/ServerSettings/DefaultSettings.json"};
    }

    CChallengePopup* Popup() { return Screens()->GetScreenRecursive<CChallengePopup>("ChallengePopUp"); }
    CGameScreen* Match() { return Screens()->GetScreenRecursive<CGameScreen>("GameScreen"); }
};
} // namespace

TEST_F(ChallengeWindowTest, TheWeeksShippedChallengeIsOfferedDownloadedAndPlayedToItsEnd)
{
    // It plays more than a minute of a match on the relay's clock, then watches it.
    TestDeadline::StretchForTheRunningTest(2);
    CCaptureLog log;
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());

    // 1. The published settings name the week's challenge: the menu shows its button.
    ASSERT_TRUE(RunUntil([this] { return Menu()->GetChallengeButton() != nullptr; }, 1800))
        << "the menu never offered the week's challenge";
    ASSERT_NE(Menu()->GetChallengeEvent(), nullptr);
    EXPECT_FALSE(Menu()->GetChallengeEvent()->gameId.empty());
    RunFrames(40);
    Screenshot("challenge_menu_button");
    {
        // Its caption and countdown stay on the button, whose right edge is QUICK PLAY's left.
        CSpriteChangeButton& button = *Menu()->GetChallengeButton();
        const float centre = button.GetXYConcat().x;
        const float half = 0.5f * button.GetW(); // a button's width is as drawn, at its scale
        int texts = 0;
        for (const CBasePositionableObject& child : button.GetChildren())
        {
            auto* text = const_cast<CTextObject*>(dynamic_cast<const CTextObject*>(&child));
            if (text == nullptr || !text->m_bVisible)
                continue;
            ++texts;
            const match_window::SDrawnBox box = match_window::DrawnBox(*text);
            // A text's laid-out box runs a few points past its last letter's ink.
            const float slack = 4.0f;
            EXPECT_GE(box.left, centre - half - slack) << text->GetText();
            EXPECT_LE(box.right, centre + half + slack) << text->GetText();
        }
        EXPECT_EQ(texts, 2);
    }
    ClickAt(*Menu()->GetChallengeButton());

    // 2. The popup downloads it from the double and shows the round to beat.
    ASSERT_TRUE(RunUntil([this] { return Popup() != nullptr; }, 600)) << "the challenge button opened no popup";
    ASSERT_TRUE(RunUntil([this] { return Popup()->GetChallengeState() == CChallengePopup::CHALLENGE_READY; }, 1800))
        << "the challenge never downloaded: state " << Popup()->GetChallengeState();
    CChallengePopup* popup = Popup();
    ASSERT_NE(popup->GetRoundText(), nullptr);
    EXPECT_EQ(popup->GetRoundText()->GetText(), "Round " + std::to_string(popup->GetHighestRound() + 1));
    EXPECT_EQ(popup->GetMapFrame(), "park_thumb");
    RunFrames(40);
    Screenshot("challenge_popup");
    // Its buttons stand on the panel's lower corners, inside the window and clear of the map.
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    const CVec2 map = popup->GetMapThumbnail()->GetXYConcat();
    for (CFlashingButton* button : {popup->GetOkButton(), popup->GetCancelButton()})
    {
        ASSERT_NE(button, nullptr);
        const CVec2 at = button->GetXYConcat();
        // Their labels reach some 20 points either side of their middles.
        EXPECT_GT(at.x, 20.0f) << button->GetName();
        EXPECT_LT(at.x, width - 20.0f) << button->GetName();
        EXPECT_GT(at.y, map.y) << button->GetName() << " stands above the map's middle";
    }
    EXPECT_LT(popup->GetCancelButton()->GetXYConcat().x, popup->GetOkButton()->GetXYConcat().x);

    // 3. OK starts the match against the recorded player.
    ASSERT_NE(popup->GetOkButton(), nullptr);
    ClickAt(*popup->GetOkButton());
    ASSERT_TRUE(RunUntil([this] { return Match() != nullptr && Match()->IsGhostMatch(); }, 1800))
        << "OK opened no ghost match";
    CGameScreen* match = Match();

    // 4. It plays to its end: the player outlives the round the recorded player reached.
    ASSERT_TRUE(RunUntil([&] { return Match() != match || match->IsOutcomeSettled(); }, 60 * 100))
        << "the ghost match never ended";
    ASSERT_EQ(Match(), match);
    RunFrames(30);
    Screenshot("challenge_match_end");
    EXPECT_TRUE(match->HasWon()) << "the player should outlive the recorded player's round";
    EXPECT_FALSE(log.HasLineContaining("Error getting challenge data"));
    EXPECT_FALSE(log.HasLineContaining("Exception in challenge data handling"));
}
