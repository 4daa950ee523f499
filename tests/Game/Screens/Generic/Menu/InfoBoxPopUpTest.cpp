// The information panel: its layout, its own slide in and out, when its buttons and the back key
// act, and what its delegate hears.
#include "Game/Screens/Generic/Menu/InfoBoxPopUp.h"

#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
class InfoBoxPopUpTest : public PopupFixture
{
protected:
    CInfoBoxPopUp* OpenPanel(SInfoBoxPopUpData& data) { return Open<CInfoBoxPopUp>("InfoBoxPopUp", &data); }

    // Frames until the slide has come to rest.
    void Settle(CInfoBoxPopUp* panel)
    {
        for (int i = 0; i < 4; ++i)
            Frame(panel, 0.1f);
        ASSERT_TRUE(transitions.IsPaused(panel->GetSlideTween()));
    }

    static void Click(CSpriteButton* button)
    {
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        button->NotifiyListeners(click);
    }
};
} // namespace

TEST_F(InfoBoxPopUpTest, ThePanelWaitsBelowTheScreenWithItsCloseButtonInTheTopRightCorner)
{
    SInfoBoxPopUpData data;
    data.title = "100% %d";
    data.text = "Some words";
    auto* extra = new CBasePositionableObject();
    data.extraNode = extra;
    CInfoBoxPopUp* panel = OpenPanel(data);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->HasScreenProperty(SCREEN_BLOCKS_INPUT));

    CCompoundSprite* box = panel->GetPanel();
    ASSERT_GT(box->GetW(), 0.0f);
    EXPECT_FLOAT_EQ(box->GetX(), 256.0f);
    EXPECT_FLOAT_EQ(box->GetY(), 768.0f);
    EXPECT_EQ(extra->GetParent(), box);
    EXPECT_EQ(panel->GetTitle()->GetText(), "100% %d");
    EXPECT_EQ(panel->GetText()->GetText(), "Some words");
    EXPECT_EQ(panel->GetText()->GetAlignmentX(), SPRITE_ALIGNMENT_LEFT);
    EXPECT_EQ(panel->GetText()->GetAlignmentY(), SPRITE_ALIGNMENT_TOP);

    // Right edge 10 inside the panel's, top edge 15 below the panel's.
    CSpriteButton* close = panel->GetCloseButton();
    ASSERT_GT(close->GetW(), 0.0f);
    EXPECT_EQ(close->GetName(), "Close");
    EXPECT_NEAR(close->GetX() + close->GetW() / 2.0f, box->GetW() / 2.0f - 10.0f, 1.0f);
    EXPECT_NEAR(close->GetY() - close->GetH() / 2.0f, 15.0f - box->GetH() / 2.0f, 1.0f);
    EXPECT_EQ(panel->GetBuyBox(), nullptr);
    EXPECT_EQ(panel->GetBuyText(), nullptr);
}

TEST_F(InfoBoxPopUpTest, ItSlidesInDarkeningThenOutClearingAndUnloadsItself)
{
    SInfoBoxPopUpData data;
    CInfoBoxPopUp* panel = OpenPanel(data);
    EXPECT_EQ(panel->GetBackdrop()->GetCornerAlpha(COLOURED_CORNER_ALL), 0);

    Frame(panel, 0.1f);
    EXPECT_FALSE(panel->HandleBackButton()) << "not while sliding";
    EXPECT_EQ(panel->GetBackdrop()->GetCornerAlpha(COLOURED_CORNER_ALL), 64);
    EXPECT_FLOAT_EQ(panel->GetPanel()->GetY(), 192.0f + 192.0f);
    Settle(panel);
    EXPECT_EQ(panel->GetBackdrop()->GetCornerAlpha(COLOURED_CORNER_ALL), 128);
    EXPECT_FLOAT_EQ(panel->GetPanel()->GetY(), 192.0f);

    EXPECT_TRUE(panel->HandleBackButton());
    Frame(panel, 0.1f);
    EXPECT_NE(panel->GetState(), SCREEN_UNLOAD_REQUESTED);
    Frame(panel, 0.11f);
    EXPECT_EQ(panel->GetBackdrop()->GetCornerAlpha(COLOURED_CORNER_ALL), 0);
    // The table marks the slide ended on its next pass.
    Frame(panel, 0.016f);
    EXPECT_EQ(panel->GetState(), SCREEN_UNLOAD_REQUESTED);
}

TEST_F(InfoBoxPopUpTest, BuyButtonsTellOnlyTheDelegateAndCloseTellsBothAndCloses)
{
    SInfoBoxPopUpData data;
    data.showBuy = true;
    data.delegate = menu;
    CInfoBoxPopUp* panel = OpenPanel(data);
    CSpriteButton* box = panel->GetBuyBox();
    CSpriteButton* text = panel->GetBuyText();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(box->GetName(), "Buy");
    EXPECT_EQ(text->GetName(), "Buy");
    EXPECT_EQ(text->GetParent(), box);
    EXPECT_EQ(box->GetParent(), panel->GetPanel());
    // The word stands 5 right of the box.
    EXPECT_NEAR(text->GetX() - text->GetW() / 2.0f, box->GetW() / 2.0f + 5.0f, 1.0f);
    Settle(panel);

    Click(box);
    Click(text);
    Frame(panel, 0.1f);
    EXPECT_TRUE(transitions.IsPaused(panel->GetSlideTween())) << "buying does not close";
    EXPECT_EQ(menu->pressed, (std::vector<std::string>{"Buy", "Buy"}));

    Click(panel->GetCloseButton());
    EXPECT_EQ(menu->pressed.back(), "Close");
    EXPECT_FALSE(transitions.IsPaused(panel->GetSlideTween()));
}
