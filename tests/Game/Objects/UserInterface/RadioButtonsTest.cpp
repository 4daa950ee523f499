// The stateful button's looks and the radio group built from it.
#include "Game/Objects/UserInterface/RadioButtons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Objects/UserInterface/StatefulButton.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class CRecordingDelegate : public IButtonDelegate
{
public:
    void ButtonPressed(CBaseButton* button, SButtonCB&) override { pressed.push_back(button->GetName()); }
    std::vector<std::string> pressed;
};

class RadioButtonsTest : public ::testing::Test
{
protected:
    void TearDown() override { CLogging::DestroySingleton(); }

    CInput input;
    SSpriteInfo normal;
    SSpriteInfo pressed;
    SSpriteInfo selected;
    SSpriteInfo selectedPressed;
};
} // namespace

TEST_F(RadioButtonsTest, StateScalesTakeTheirFallbacks)
{
    CStatefulButton button(&input, "b", CVec2(), &normal, nullptr, nullptr, nullptr);
    button.SetStateScales(1.2f, CStatefulButton::kFallbackScale, 1.4f, CStatefulButton::kFallbackScale);
    struct SCase
    {
        bool selected;
        bool pressed;
        float scale;
    };
    for (const SCase c :
         {SCase{false, false, 1.2f}, SCase{false, true, 1.2f}, SCase{true, false, 1.4f}, SCase{true, true, 1.4f}})
    {
        button.SetIsSelected(c.selected);
        if (c.pressed)
            button.SetPressed();
        else
            button.SetReleased();
        EXPECT_FLOAT_EQ(button.GetScaleNode()->GetScale().x, c.scale) << c.selected << c.pressed;
        // Built with only a normal frame, every look shows it.
        EXPECT_EQ(button.GetSpriteInfoStruct(), &normal);
    }
    button.DeleteChildren();
}

TEST_F(RadioButtonsTest, LooksFollowThePressedAndSelectedFlags)
{
    CStatefulButton button(&input, "b", CVec2(), &normal, &pressed, &selected, &selectedPressed);
    CBasePositionableObject* onlySelected = button.GetStateRoot(CStatefulButton::kSelectedBit);
    EXPECT_EQ(onlySelected->GetParent(), nullptr);

    // Releasing a button that is neither pressed nor selected changes nothing.
    button.SetReleased();
    EXPECT_EQ(button.GetSpriteInfoStruct(), &normal);
    button.SetPressed();
    EXPECT_EQ(button.GetSpriteInfoStruct(), &pressed);
    button.SetIsSelected(true);
    EXPECT_EQ(button.GetSpriteInfoStruct(), &selectedPressed);
    EXPECT_EQ(onlySelected->GetParent(), nullptr) << "shown only while selected and not pressed";
    button.SetReleased();
    EXPECT_EQ(button.GetSpriteInfoStruct(), &selected);
    EXPECT_EQ(onlySelected->GetParent(), button.GetContentNode());
    EXPECT_EQ(button.GetStateMask(), CStatefulButton::kSelectedBit);
    button.DeleteChildren();
}

TEST_F(RadioButtonsTest, TheFirstOptionStartsSelectedAndIdsAreUnique)
{
    CRadioButtons group(&input, &normal, &selected, false, nullptr);
    CStatefulButton* a = group.AddButton("a");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsSelected());
    CStatefulButton* b = group.AddButton("b");
    EXPECT_FALSE(b->IsSelected());
    EXPECT_EQ(group.GetSelectedID(), "a");
    EXPECT_EQ(group.AddButton("a"), nullptr);
    EXPECT_EQ(group.GetOptions().size(), 2u);

    group.SetSpacing(CVec2(40.0f, 0.0f));
    EXPECT_FLOAT_EQ(b->GetX(), 40.0f);
    EXPECT_EQ(group.AddButton("c")->GetXY(), CVec2(80.0f, 0.0f));
}

TEST_F(RadioButtonsTest, AClickSelectsItsOptionAndTellsTheOuterDelegate)
{
    CRecordingDelegate outer;
    CRadioButtons group(&input, &normal, &selected, false, &outer);
    CStatefulButton* a = group.AddButton("a");
    CStatefulButton* b = group.AddButton("b");
    SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    b->NotifiyListeners(click);
    EXPECT_EQ(group.GetSelectedID(), "b");
    EXPECT_FALSE(a->IsSelected());
    b->NotifiyListeners(click);
    EXPECT_EQ(outer.pressed, (std::vector<std::string>{"b", "b"})) << "a selected option clicked again tells again";

    EXPECT_TRUE(group.SetSelectedID("a"));
    EXPECT_EQ(group.GetSelectedID(), "a");
    EXPECT_EQ(outer.pressed.size(), 2u) << "selection by id tells no one";
}

TEST_F(RadioButtonsTest, AnUnknownIdDeselectsAllAndNamesTheValidIds)
{
    CRadioButtons group(&input, &normal, &selected, false, nullptr);
    group.AddButton("a");
    group.AddButton("b");
    CCaptureLog log;
    EXPECT_FALSE(group.SetSelectedID("z"));
    EXPECT_EQ(group.GetSelectedID(), "");
    EXPECT_TRUE(log.HasLineEndingWith("Could not find option with id 'z', valid ids: [a, b, ]."));
}

TEST_F(RadioButtonsTest, OverlayModeDrawsTheSelectedFrameOverTheNormalOne)
{
    CRadioButtons group(&input, &normal, &selected, true, nullptr);
    CStatefulButton* a = group.AddButton("a");
    EXPECT_EQ(a->GetSpriteInfoStruct(), &normal);
    CBasePositionableObject* overlay = a->GetStateRoot(CStatefulButton::kSelectedBit);
    EXPECT_EQ(overlay->GetParent(), a->GetContentNode());
    ASSERT_EQ(overlay->GetChildren().size(), 1u);
}
