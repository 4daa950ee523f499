// The power information popup: what it shows of a power, and when its close button and the back
// key act.
#include "Game/Screens/Generic/Menu/Lobby/PowerInfoPopup.h"

#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Factories/TowerFactory.h"
#include "tests/Game/Objects/UserInterface/PowerTreeSupport.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
class PowerInfoPopupTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        bag->Own(bag->m_OwnedTowerFactory, std::make_unique<CTowerFactory>());
        bag->Own(bag->m_OwnedPowerFactory, std::make_unique<CPowerFactory>());
        bag->m_pPowerFactory->m_pGameSystemPointers = bag.get();
    }

    CPowerInfoPopup* OpenFor(const SPowerInfo* power, CBaseScreen* parent = nullptr)
    {
        data = SPowerInfoPopupData(power);
        return Open<CPowerInfoPopup>("PowerInfoPopup", &data, parent);
    }

    void ShowFully(CPowerInfoPopup* popup)
    {
        for (int i = 0; i < 6 && popup->GetSubState() != SUBSTATE_SHOWN; ++i)
            Frame(popup, 0.1f);
        ASSERT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
    }

    CPowerFactory& Powers() { return *bag->m_pPowerFactory; }

    SPowerInfoPopupData data;
};

TEST_F(PowerInfoPopupTest, ItShowsThePowersNameInCapitalsItsDescriptionAndItsIcon)
{
    for (const char* name : {"glue_icon"})
        textures->AddSpriteInfoStruct("shared_sheet", name,
                                      new SSpriteInfo(*textures->GetSpriteInfoPtr("shared_sheet", "round_button")));
    const SPowerInfo* power = DefinePower(Powers(), 16, "glue_icon", "Lots of glue on the track");
    CPowerInfoPopup* popup = OpenFor(power);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->HasScreenProperty(SCREEN_BLOCKS_INPUT));

    EXPECT_EQ(popup->GetTitle()->GetText(), "LOTS OF GLUE");
    EXPECT_EQ(popup->GetDescription()->GetText(), "Lots of glue on the track");
    EXPECT_EQ(popup->GetDescription()->GetParent(), popup->GetInset());
    EXPECT_EQ(popup->GetIcon()->GetSpriteInfoStruct(), textures->GetSpriteInfoPtr("shared_sheet", "glue_icon"));

    // The close button's left edge lies 2 points left of the panel's.
    CNineSlice* panel = popup->GetPanel();
    CSpriteButton* close = popup->GetCloseButton();
    EXPECT_EQ(close->GetName(), "Close");
    EXPECT_FLOAT_EQ(panel->GetW(), 280.0f);
    EXPECT_NEAR(close->GetX() - close->GetW() / 2.0f, panel->GetX() - panel->GetW() / 2.0f - 2.0f, 0.51f);
    EXPECT_FLOAT_EQ(close->GetY(), -67.0f);
}

TEST_F(PowerInfoPopupTest, TheBlankSlotHasAnEmptyTitleAndAPowerWithoutDescriptionAnEmptyInset)
{
    const SPowerInfo* blank = DefinePower(Powers(), kPowerType_Blank, "round_button");
    CPowerInfoPopup* popup = OpenFor(blank);
    EXPECT_EQ(popup->GetTitle()->GetText(), "");
    EXPECT_EQ(popup->GetDescription()->GetText(), "");
}

TEST_F(PowerInfoPopupTest, ALongDescriptionWrapsInsideTheInsetWhichKeepsItsSize)
{
    const std::string words = "Drops a great many red hot spikes along the whole track, popping every quib that "
                              "rolls over them until the spikes are used up or the round ends.";
    CPowerInfoPopup* popup = OpenFor(DefinePower(Powers(), 10, "round_button", words));
    CTextObject* text = popup->GetDescription();
    text->RefreshVertices();
    EXPECT_GT(text->GetNumLines(), 1);
    EXPECT_LE(text->GetW(), 176.0f);
    EXPECT_FLOAT_EQ(popup->GetInset()->GetW(), 186.0f);
    EXPECT_FLOAT_EQ(popup->GetInset()->GetH(), 80.0f);
}

TEST_F(PowerInfoPopupTest, TheBackKeyClosesOnlyWhenShownAndNeverReachesTheScreenBehind)
{
    // The lobby stands behind the popup.
    menu->actsOnBack = true;
    CPowerInfoPopup* popup = OpenFor(DefinePower(Powers(), 10, "round_button"), manager.get());
    manager->Tick(SGameTime());

    // Opening: refused, and the screen behind is not asked either.
    Frame(popup, 0.1f);
    ASSERT_EQ(popup->GetSubState(), SUBSTATE_SHOWING);
    EXPECT_FALSE(popup->HandleBackButton());
    manager->CallBackButtonPressed(&CBaseScreen::BackButtonPressed);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWING);
    EXPECT_EQ(menu->backPresses, 0);

    // Shown: it closes.
    ShowFully(popup);
    manager->CallBackButtonPressed(&CBaseScreen::BackButtonPressed);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);

    // Closing: refused again.
    EXPECT_FALSE(popup->HandleBackButton());
    manager->CallBackButtonPressed(&CBaseScreen::BackButtonPressed);
    EXPECT_EQ(menu->backPresses, 0);
}

TEST_F(PowerInfoPopupTest, TheCloseButtonClosesAndResetsTheInput)
{
    CPowerInfoPopup* popup = OpenFor(DefinePower(Powers(), 10, "round_button"));
    ShowFully(popup);
    input.SetFirstTouch(0, 10.0f, 10.0f, nullptr, POINTER_MOUSE, 1.0f);
    ASSERT_TRUE(input.IsTouch(0, TOUCHSTATE_BEGAN | TOUCHSTATE_DOWN));
    SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    popup->GetCloseButton()->NotifiyListeners(click);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
    EXPECT_FALSE(input.IsTouch(0, TOUCHSTATE_BEGAN | TOUCHSTATE_DOWN)) << "the touch was forgotten";
    EXPECT_TRUE(menu->pressed.empty());
}

TEST_F(PowerInfoPopupTest, WithoutAPowerItLogsAndOpensEmptySoItCanBeClosed)
{
    CCaptureLog log;
    CPowerInfoPopup* popup = Open<CPowerInfoPopup>("PowerInfoPopup", nullptr);
    EXPECT_TRUE(log.HasLineContaining("PowerInfoPopup opened without a power"));
    EXPECT_EQ(popup->GetTitle()->GetText(), "");
    ShowFully(popup);
    EXPECT_TRUE(popup->HandleBackButton());
}
} // namespace
