// In the real window: both starter pack offers, opened over the main menu as the advert handler
// opens them, draw their pack's picture in the panel between the countdown and the amounts, keep
// every button and every text inside the panel, and darken the menu behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Screens/Generic/Menu/Store/StarterPackPopup.h"
#include "Game/Screens/PopupScreenBase.h"
#include "Game/Screens/Screens.h"
#include "tests/Support/SceneSearch.h"
#include "tests/platform/Linux/MenuWindowFixture.h"
#include "tests/platform/Linux/PanelBoxes.h"

namespace
{
using namespace panel_boxes;

class StarterPackPopupWindowTest : public match_window::CMenuWindowFixture
{
protected:
    CStarterPackPopup* Open(IScreenData* data)
    {
        CQuibsBaseScreen* screen = GetScreenForParadigm("StarterPackPopup", CGlobalVariables::Instance()->uiParadigm,
                                                        Menu()->GetGamePointers());
        auto* popup = dynamic_cast<CStarterPackPopup*>(screen);
        EXPECT_NE(popup, nullptr);
        if (popup != nullptr)
            Menu()->Load(popup, data, -10.0f, 0);
        return popup;
    }
};

// The offer's background: the first layout picture directly under the popup's root.
CCompoundSprite* BackgroundOf(const CBasePositionableObject& root)
{
    for (const CBasePositionableObject& child : root.GetChildren())
    {
        auto* compound = dynamic_cast<CCompoundSprite*>(const_cast<CBasePositionableObject*>(&child));
        if (compound != nullptr && dynamic_cast<const CBaseButton*>(&child) == nullptr)
            return compound;
    }
    return nullptr;
}

// The background's part that draws the named cell; null when none does.
CSprite* PartDrawing(const CCompoundSprite& background, const std::string& cell)
{
    for (CSprite* part : background.GetParts())
    {
        const SSpriteInfo* info = part != nullptr ? part->GetSpriteInfoStruct() : nullptr;
        if (info != nullptr && info->name == cell)
            return part;
    }
    return nullptr;
}
// The mean of the red, green and blue of the window's pixels left of the panel, between its top
// and bottom.
float MeanBrightnessLeftOfPanel(const std::vector<unsigned char>& frame, const SBox& panel)
{
    const auto scale = static_cast<float>(match_window::FrameScale(frame));
    const int width = match_window::FrameWidth(frame);
    const int height = match_window::FrameHeight(frame);
    const int right = std::clamp(static_cast<int>((panel.left - 2.0f) * scale), 0, width);
    const int top = std::clamp(static_cast<int>(panel.top * scale), 0, height);
    const int bottom = std::clamp(static_cast<int>(panel.bottom * scale), 0, height);
    double sum = 0.0;
    size_t count = 0;
    for (int y = top; y < bottom; ++y)
    {
        for (int x = 0; x < right; ++x)
        {
            const size_t at = match_window::PixelOffset(frame, x, y);
            if (at + 2 >= frame.size())
                continue;
            sum += (frame[at] + frame[at + 1] + frame[at + 2]) / 3.0;
            ++count;
        }
    }
    return count > 0 ? static_cast<float>(sum / static_cast<double>(count)) : 0.0f;
}
} // namespace

TEST_F(StarterPackPopupWindowTest, EachOfferDrawsItsPackInsideItsPanelWithEveryButtonAndTextInside)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    RunForGameSeconds(0.5, 300);
    // The menu's left edge alone, as bright as it is drawn without an offer over it.
    const float bright = MeanBrightnessLeftOfPanel(Screenshot("starter_pack_menu"), SBox{56.0f, 0.0f, 456.0f, 384.0f});
    ASSERT_GT(bright, 20.0f) << "the menu drew nothing to compare with";
    const struct
    {
        const char* product;
        const char* panel;
        const char* picture;
    } rows[] = {
        {"StarterPack", "starter_pack_panel", "starter_pack_chest"},
        {"ClubStarterPack", "club_starter_pack_panel", "club_starter_pack_chest"},
    };
    // A screen reads its data and does not own it: the opener keeps it, here until the test ends.
    std::vector<std::unique_ptr<SStarterPackPopupData>> offers;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.product);
        offers.emplace_back(C_AdHandler::MakeStarterPackPopupData(row.product));
        CStarterPackPopup* popup = Open(offers.back().get());
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(RunUntil([popup] { return popup->GetSubState() == SUBSTATE_SHOWN; }, 600));
        RunForGameSeconds(0.5, 300);
        const CBasePositionableObject& root = *popup->GetRoot();

        // The panel and the pack's picture in it, clear of every text.
        CCompoundSprite* background = BackgroundOf(root);
        ASSERT_NE(background, nullptr) << "the offer's background was not loaded";
        CSprite* panelPart = PartDrawing(*background, row.panel);
        CSprite* picturePart = PartDrawing(*background, row.picture);
        ASSERT_NE(panelPart, nullptr) << "the background draws no panel";
        ASSERT_NE(picturePart, nullptr) << "the panel's middle is empty: no picture of the pack";
        const SBox panel = BoxOf(*panelPart);
        const SBox picture = BoxOf(*picturePart);
        EXPECT_GT(picture.Width(), panel.Width() * 0.25f) << "the picture is a speck " << Describe(picture);
        EXPECT_TRUE(Inside(picture, panel)) << "the picture " << Describe(picture) << " runs past the panel";
        std::vector<const CTextObject*> texts;
        CollectShownTexts(root, texts);
        ASSERT_GE(texts.size(), 4u) << "title, description, amounts and button labels";
        for (const CTextObject* text : texts)
            EXPECT_FALSE(Overlap(BoxOf(*text), picture))
                << "\"" << text->GetText() << "\" " << Describe(BoxOf(*text)) << " lies on the picture";
        ExpectTextsInside(root, panel, row.product);

        // Every button, LATER! (which closes the offer) among them, stands inside the panel with its
        // label on it.
        std::vector<CBaseButton*> buttons;
        CollectButtonsUnder(&root, buttons);
        ASSERT_EQ(buttons.size(), 2u) << "LATER! and BUY NOW!";
        for (CBaseButton* button : buttons)
        {
            const auto* shown = dynamic_cast<const CBasePositionableObject*>(button);
            ASSERT_NE(shown, nullptr) << button->GetName();
            const SBox drawn = DrawnBoxOf(*shown);
            EXPECT_TRUE(Inside(drawn, panel))
                << button->GetName() << " " << Describe(drawn) << " stands outside its panel " << Describe(panel);
            ExpectTextsInside(*shown, drawn, button->GetName());
        }

        // The menu behind is shaded: its buttons (its quit cross beside the panel above all) take
        // no press while the offer is up and must not read as the offer's own.
        const float shaded = MeanBrightnessLeftOfPanel(Screenshot(std::string("starter_pack_") + row.product), panel);
        EXPECT_LT(shaded, bright * 0.8f) << "the menu beside the offer is as bright as without it";

        popup->ChangeState(SUBSTATE_HIDING);
        RunForGameSeconds(1.0, 600);
    }
}
