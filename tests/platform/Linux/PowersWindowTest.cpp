// In the real window: the powers screen over the main menu, its title between the category's two
// pictures for every category the arrows step through, and no word of it mirrored with the right
// picture; and the lobby's loadout popup on the tree it opens with.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Screens/Generic/Menu/Lobby/PowerSelectPopup.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Powers/PowerUnlockPopup.h"
#include "Game/Screens/Generic/Menu/Powers/PowersManagementScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

namespace
{
class PowersWindowTest : public match_window::CMenuWindowFixture
{
};

// Boxes that meet within half a point (rounding) do not count as overlapping.
constexpr float kOverlapSlack = 0.5f;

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
// The node a screen hangs its pictures and texts from.
CBasePositionableObject* TopNode(CBasePositionableObject* object)
{
    while (object != nullptr && object->GetParent() != nullptr)
        object = object->GetParent();
    return object;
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
    RunForGameSeconds(1.5, 900);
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
        EXPECT_LE(right.right, static_cast<float>(match_window::kDesignWidth)) << title;
        // The right picture is the left one mirrored; no word it or anything else carries is.
        std::vector<const CTextObject*> texts;
        match_window::CollectTexts(TopNode(screen->GetTitleText()), texts);
        ASSERT_FALSE(texts.empty()) << title;
        for (const CTextObject* shown : texts)
            EXPECT_GT(shown->GetScaleConcat().x, 0.0f) << title << ": \"" << shown->GetText() << "\" is drawn mirrored";
        screen->HandleButton(&next);
        RunForGameSeconds(0.75, 450);
    }
}

TEST_F(PowersWindowTest, TheUnlockPopupsTextsStayOnItsPanelAndClearOfEachOtherAndOfItsCloseButton)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    CQuibsBaseScreen* created =
        GetScreenForParadigm("PowersManagementScreen", UIParadigm_Tablet, Menu()->GetGamePointers());
    ASSERT_NE(created, nullptr);
    Menu()->Load(created, nullptr, -4.0f, 0);
    RunForGameSeconds(1.0, 600);
    // The first visit's introduction is not what is looked at here.
    if (CBaseScreen* alert = created->GetScreenRecursive("AlertScreen"))
        alert->GetParent()->Unload(alert);
    RunForGameSeconds(0.5, 300);
    // Equipped, ready to unlock, and waiting for another power first.
    int unlockButtons = 0;
    for (uint64_t power : {10ull, 11ull, 14ull})
    {
        auto* popup = dynamic_cast<PowerUnlockPopupScreen*>(
            GetScreenForParadigm("PowerUnlockPopupScreen", UIParadigm_Tablet, Menu()->GetGamePointers()));
        ASSERT_NE(popup, nullptr);
        PowerUnlockPopupScreenData data(power);
        created->Load(popup, &data, -1.0f, 0);
        RunForGameSeconds(1.0, 600);
        Screenshot("unlock_" + std::to_string(power));

        // The panel: 280 by 176 points, 12 above the popup's centre.
        CBasePositionableObject* root = popup->GetTitleText()->GetParent();
        const CVec2 centre = root->GetXYConcat();
        const match_window::SDrawnBox panel{centre.x - 140.0f, centre.x + 140.0f, centre.y - 100.0f, centre.y + 76.0f};
        std::vector<const CTextObject*> texts;
        match_window::CollectTexts(root, texts);
        ASSERT_GE(texts.size(), 3u) << power << ": title, description and the panel's line at least";
        std::vector<match_window::SDrawnBox> boxes;
        for (const CTextObject* text : texts)
        {
            const match_window::SDrawnBox box = match_window::DrawnBox(const_cast<CTextObject&>(*text));
            EXPECT_GE(box.left, panel.left - 0.5f) << power << ": " << text->GetText();
            EXPECT_LE(box.right, panel.right + 0.5f) << power << ": " << text->GetText();
            EXPECT_GE(box.top, panel.top - 0.5f) << power << ": " << text->GetText();
            EXPECT_LE(box.bottom, panel.bottom + 0.5f) << power << ": " << text->GetText();
            for (size_t other = 0; other < boxes.size(); ++other)
                EXPECT_FALSE(match_window::Overlap(box, boxes[other], kOverlapSlack))
                    << power << ": \"" << text->GetText() << "\" lies over \"" << texts[other]->GetText() << "\"";
            boxes.push_back(box);
        }
        const match_window::SDrawnBox title = match_window::DrawnBox(*popup->GetTitleText());
        const match_window::SDrawnBox close = match_window::DrawnBox(*popup->GetCloseButton());
        EXPECT_FALSE(match_window::Overlap(close, title, kOverlapSlack)) << power;
        // The close button shows its cross, drawn on the button.
        const CSprite* cross = nullptr;
        for (CBasePositionableObject& child :
             const_cast<CBasePositionableObject::ChildList&>(popup->GetCloseButton()->GetChildren()))
        {
            auto* sprite = dynamic_cast<CSprite*>(&child);
            if (sprite != nullptr && sprite->GetSpriteInfoStruct() != nullptr &&
                sprite->GetSpriteInfoStruct()->name == "white_close_icon")
                cross = sprite;
        }
        ASSERT_NE(cross, nullptr) << power << ": the close button has no cross";
        EXPECT_TRUE(cross->m_bVisible) << power;
        const match_window::SDrawnBox icon = match_window::DrawnBox(const_cast<CSprite&>(*cross));
        EXPECT_GT(icon.right - icon.left, 4.0f) << power;
        EXPECT_GE(icon.left, close.left - 0.5f) << power;
        EXPECT_LE(icon.right, close.right + 0.5f) << power;
        EXPECT_GE(icon.top, close.top - 0.5f) << power;
        EXPECT_LE(icon.bottom, close.bottom + 0.5f) << power;
        // Only the price stands on the unlock button.
        if (CSpriteButton* unlock = popup->GetUnlockButton();
            unlock != nullptr && popup->GetUnlockPanel()->GetPoppingState() == POPPED_IN)
        {
            ++unlockButtons;
            const match_window::SDrawnBox button = match_window::DrawnBox(*unlock);
            for (size_t at = 0; at < texts.size(); ++at)
            {
                if (texts[at] == popup->GetUnlockText())
                    continue;
                EXPECT_FALSE(match_window::Overlap(boxes[at], button, kOverlapSlack))
                    << power << ": \"" << texts[at]->GetText() << "\" lies over the unlock button";
            }
        }
        created->Unload(popup);
        RunForGameSeconds(0.33, 200);
    }
    EXPECT_EQ(unlockButtons, 1) << "only the power ready to unlock shows its unlock button";
}

// The lobby's loadout popup for an empty slot, which names no category: it opens on the first
// tree it can show, drawn with its title, never on a category of no tree.
TEST_F(PowersWindowTest, TheLoadoutOfAnEmptySlotOpensOnTheFirstTreeWithItsTitle)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    auto* popup = dynamic_cast<CPowerSelectPopup*>(
        GetScreenForParadigm("PowerSelectPopup", UIParadigm_Tablet, Menu()->GetGamePointers()));
    ASSERT_NE(popup, nullptr);
    SPowerSelectPopupData data;
    data.category = ePowerCategory_Unknown;
    data.loadout = {0, 38, 24};
    Menu()->Load(popup, &data, -10.0f, 0);
    ASSERT_TRUE(RunUntil([popup] { return popup->GetSubState() == SUBSTATE_SHOWN; }, 600));
    RunForGameSeconds(0.5, 300);
    Screenshot("loadout_empty_slot");
    EXPECT_EQ(popup->GetCurrentCategory(), ePowerCategory_Track);
    ASSERT_NE(popup->GetTitle(), nullptr);
    EXPECT_EQ(popup->GetTitle()->GetText(), "Track Powers");
    const match_window::SDrawnBox title = match_window::DrawnBox(*popup->GetTitle());
    EXPECT_GT(title.right - title.left, 20.0f) << "the title is drawn";
}
