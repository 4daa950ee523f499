// In the real window: the room's rules popup over the main menu, its close button and its
// "Don't show again" box on its card.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/RuleSetPopup.h"
#include "Game/Screens/Screens.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

namespace
{
class RuleSetPopupWindowTest : public match_window::CMenuWindowFixture
{
};
} // namespace

TEST_F(RuleSetPopupWindowTest, TheCloseButtonAndTheDontShowBoxStandOnTheCard)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    auto* popup = dynamic_cast<CRuleSetPopup*>(
        GetScreenForParadigm("RuleSetInfoScreen", UIParadigm_Tablet, Menu()->GetGamePointers()));
    ASSERT_NE(popup, nullptr);
    SRuleSetPopupInfo info;
    info.roomName = "Assault_Free";
    info.allowDontShow = true;
    Menu()->Load(popup, &info, -10.0f, 0);
    // Its slide starts once its pictures have loaded on the loader's thread, which a loaded
    // machine delays by the clock, however far the game's own clock has moved.
    ASSERT_TRUE(RunUntilAnswered([popup] { return popup->GetSubState() == SUBSTATE_SHOWN; }, 60.0))
        << "the rules popup never slid in";
    RunForGameSeconds(1.0, 600);
    Screenshot("rule_set_popup");

    // The card: the container's size about its place.
    CBasePositionableObject* container = popup->GetContainer();
    ASSERT_NE(container, nullptr);
    const CVec2 at = container->GetXYConcat();
    const CVec2 half = container->GetSize() * 0.5f;
    const match_window::SDrawnBox card{at.x - half.x, at.x + half.x, at.y - half.y, at.y + half.y};
    ASSERT_NE(popup->GetContinueButton(), nullptr);
    ASSERT_NE(popup->GetDontShowButton(), nullptr);
    const match_window::SDrawnBox close = match_window::DrawnBox(*popup->GetContinueButton());
    const float closeX = (close.left + close.right) * 0.5f;
    const float closeY = (close.top + close.bottom) * 0.5f;
    EXPECT_GT(closeX, at.x) << "the close button stands on the card's right half";
    EXPECT_LE(closeX, card.right) << "the close button's middle is on the card";
    EXPECT_GE(closeY, card.top - 20.0f);
    const CVec2 box = popup->GetDontShowButton()->GetXYConcat();
    EXPECT_GE(box.x, card.left) << "the box starts on the card";
    EXPECT_LE(box.x + popup->GetDontShowButton()->GetW(), card.right + 0.5f) << "and ends on it";
    EXPECT_LE(box.y, card.bottom + 0.5f);
    EXPECT_LE(box.y, static_cast<float>(match_window::kDesignHeight)) << "the box is inside the window";
}
