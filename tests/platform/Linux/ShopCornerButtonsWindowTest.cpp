// In the real window: the words on the shops' corner buttons (HOME, QUIBS, TOWERS) end inside the
// buttons' faces, though our font draws them wider than the faces were made for.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Store/DecalShopScreen.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

namespace
{
using ShopCornerButtonsWindowTest = match_window::CMenuWindowFixture;

// The button's label, drawn, lies within the button's face from left to right.
void ExpectLabelInsideFace(CFlashingButton* button, const std::string& word)
{
    ASSERT_NE(button, nullptr) << word;
    CTextObject* label = nullptr;
    for (const CBasePositionableObject& child : button->GetChildren())
    {
        // Measuring lays the text out, so the label is taken as changeable.
        if (const auto* text = dynamic_cast<const CTextObject*>(&child); text != nullptr && text->GetText() == word)
            label = const_cast<CTextObject*>(text);
    }
    ASSERT_NE(label, nullptr) << "no " << word << " on the button";
    const match_window::SDrawnBox drawn = match_window::DrawnBox(*label);
    const float centre = button->GetXYConcat().x;
    const float half = button->GetHalfSize().x * std::abs(button->GetScaleConcat().x);
    EXPECT_GT(drawn.right - drawn.left, 0.0f) << word << " was never measured";
    EXPECT_GE(drawn.left, centre - half - 0.5f) << word << " starts left of its button";
    EXPECT_LE(drawn.right, centre + half + 0.5f) << word << " ends right of its button";
}

// The button's picture (its layout's second sprite) lies within the face too, clear of the word.
void ExpectIconInsideFace(CFlashingButton* button, const std::string& word)
{
    ASSERT_NE(button, nullptr) << word;
    CSprite* face = button->GetSpriteByID(1);
    CSprite* icon = button->GetSpriteByID(2);
    ASSERT_NE(face, nullptr) << word;
    ASSERT_NE(icon, nullptr) << word << " has no picture";
    const match_window::SDrawnBox faceBox = match_window::DrawnBox(*face);
    const match_window::SDrawnBox iconBox = match_window::DrawnBox(*icon);
    EXPECT_GE(iconBox.left, faceBox.left - 0.5f) << word << "'s picture overhangs its button on the left";
    EXPECT_LE(iconBox.right, faceBox.right + 0.5f) << word << "'s picture overhangs its button on the right";
    EXPECT_GE(iconBox.top, faceBox.top - 0.5f) << word << "'s picture overhangs its button at the top";
    EXPECT_LE(iconBox.bottom, faceBox.bottom + 0.5f) << word << "'s picture overhangs its button at the bottom";
    for (const CBasePositionableObject& child : button->GetChildren())
    {
        if (const auto* text = dynamic_cast<const CTextObject*>(&child); text != nullptr && text->GetText() == word)
        {
            const match_window::SDrawnBox label = match_window::DrawnBox(*const_cast<CTextObject*>(text));
            EXPECT_LE(label.right, iconBox.left + 0.5f) << word << " runs into its picture";
        }
    }
}
} // namespace

TEST_F(ShopCornerButtonsWindowTest, TheShopsCornerWordsEndInsideTheirButtons)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    CGameSystemPointers* pointers = Menu()->GetGamePointers();

    // The tower shop: HOME and QUIBS.
    CQuibsBaseScreen* towers = GetScreenForParadigm("TowersShopScreen", UIParadigm_Tablet, pointers);
    ASSERT_NE(towers, nullptr);
    STowersShopScreenData towersData;
    Menu()->Load(towers, &towersData, -1.0f, 0);
    auto* towerShop = dynamic_cast<CTowersShopScreen*>(towers);
    ASSERT_NE(towerShop, nullptr);
    ASSERT_TRUE(RunUntil([towerShop] { return towerShop->GetShopState() == CTowersShopScreen::STATE_IDLE; }, 600))
        << "the tower shop never slid in";
    ExpectLabelInsideFace(towerShop->GetHomeButton(), "HOME");
    ExpectLabelInsideFace(towerShop->GetQuibsButton(), "QUIBS");
    ExpectIconInsideFace(towerShop->GetQuibsButton(), "QUIBS");
    EXPECT_FALSE(Screenshot("tower_shop_corners").empty());
    Menu()->Unload(towers);
    RunFrames(10);

    // The decal shop: HOME and TOWERS.
    CQuibsBaseScreen* decals = GetScreenForParadigm("DecalShopScreen", UIParadigm_Tablet, pointers);
    ASSERT_NE(decals, nullptr);
    SDecalShopScreenData decalsData;
    Menu()->Load(decals, &decalsData, -1.0f, 0);
    auto* decalShop = dynamic_cast<CDecalShopScreen*>(decals);
    ASSERT_NE(decalShop, nullptr);
    ASSERT_TRUE(RunUntil([decalShop] { return decalShop->GetShopState() == CDecalShopScreen::STATE_IDLE; }, 600))
        << "the decal shop never slid in";
    ExpectLabelInsideFace(decalShop->GetHomeButton(), "HOME");
    ExpectLabelInsideFace(decalShop->GetTowersButton(), "TOWERS");
    ExpectIconInsideFace(decalShop->GetTowersButton(), "TOWERS");
    EXPECT_FALSE(Screenshot("decal_shop_corners").empty());
}
