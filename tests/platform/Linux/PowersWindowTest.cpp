// In the real window: the powers screen over the main menu, its title between the category's two
// pictures for every category the arrows step through.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Powers/PowersManagementScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

namespace
{
class PowersWindowTest : public match_window::CMenuWindowFixture
{
};

// A picture's drawn box; a mirrored one stands on the other side of its place.
match_window::SDrawnBox PictureBox(CSprite& sprite)
{
    match_window::SDrawnBox box = match_window::DrawnBox(sprite);
    if (sprite.GetScaleConcat().x < 0.0f)
    {
        const float at = sprite.GetXYConcat().x;
        box = {2.0f * at - box.right, 2.0f * at - box.left, box.top, box.bottom};
    }
    return box;
}
} // namespace

TEST_F(PowersWindowTest, TheCategorysPicturesStandEitherSideOfItsTitle)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    CQuibsBaseScreen* created =
        GetScreenForParadigm("PowersManagementScreen", UIParadigm_Tablet, Menu()->GetGamePointers());
    ASSERT_NE(created, nullptr);
    Menu()->Load(created, nullptr, -4.0f, 0);
    auto* screen = dynamic_cast<CPowersManagementScreen*>(created);
    ASSERT_NE(screen, nullptr);
    RunFrames(90);
    Screenshot("powers_management");

    CSpriteButton next(nullptr, "next_category", CVec2(), nullptr, false);
    for (int category = 0; category < 5; ++category)
    {
        const std::string title = screen->GetTitleText()->GetText();
        const match_window::SDrawnBox text = match_window::DrawnBox(*screen->GetTitleText());
        const match_window::SDrawnBox left = PictureBox(*screen->GetLeftImage());
        const match_window::SDrawnBox right = PictureBox(*screen->GetRightImage());
        EXPECT_GT(left.right - left.left, 0.0f) << title << ": the left picture is drawn";
        EXPECT_LE(left.right, text.left + 0.5f) << title;
        EXPECT_GE(right.left, text.right - 0.5f) << title;
        EXPECT_GE(left.left, 0.0f) << title;
        EXPECT_LE(right.right, match_window::kMatchWindowWidth / 2.0f) << title;
        screen->HandleButton(&next);
        RunFrames(45);
    }
}
