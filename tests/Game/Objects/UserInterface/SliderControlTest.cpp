// The slider's steps, values, thumb and touches, and the spinner's turns.
#include "Game/Objects/UserInterface/SliderControl.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Objects/UserInterface/Spinner.h"

namespace
{
// A track 220 wide with margins of 10: the usable width is 200.
class SliderControlTest : public ::testing::Test
{
protected:
    SliderControlTest()
    {
        track.fW = 220.0f;
        track.fH = 20.0f;
        thumb.fW = 16.0f;
        thumb.fH = 16.0f;
        slider =
            std::make_unique<CSliderControl>(&input, CVec2(100.0f, 50.0f), &track, &thumb, CVec2(4.0f, 4.0f), 10.0f);
        slider->SetValueText(&text);
    }
    ~SliderControlTest() override { slider->DeleteChildren(); }

    void TouchAt(float x)
    {
        STouchNode touch;
        touch.vCurrent = CVec2(x, 50.0f);
        SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_DOWN, &touch);
        slider->ButtonPressed(slider.get(), cb);
    }

    CInput input;
    SSpriteInfo track;
    SSpriteInfo thumb;
    CTextObject text;
    std::unique_ptr<CSliderControl> slider;
};
} // namespace

TEST_F(SliderControlTest, ANewSliderIsAtZeroWithTheThumbAtTheLeftEnd)
{
    EXPECT_FLOAT_EQ(slider->GetCurrentValue(), 0.0f);
    EXPECT_EQ(slider->GetStepCount(), 11u);
    EXPECT_FLOAT_EQ(slider->GetThumb()->GetX(), -100.0f);
    EXPECT_EQ(text.GetText(), "0");
    EXPECT_EQ(slider->GetName(), "slider");
}

TEST_F(SliderControlTest, ValuesKeepTheStepWhereItFits)
{
    slider->SetCurrentStep(3);
    slider->SetSliderValues(0.0f, 100.0f, 5);
    EXPECT_EQ(slider->GetCurrentStep(), 3u);
    EXPECT_FLOAT_EQ(slider->GetCurrentValue(), 75.0f);
    EXPECT_EQ(text.GetText(), "75");
    EXPECT_FLOAT_EQ(slider->GetThumb()->GetX(), 50.0f);

    slider->SetSliderValues(0.0f, 100.0f, 3);
    EXPECT_EQ(slider->GetCurrentStep(), 2u);
    EXPECT_FLOAT_EQ(slider->GetCurrentValue(), 100.0f);

    for (unsigned count : {0u, 1u, 2u})
    {
        slider->SetSliderValues(0.0f, 10.0f, count);
        EXPECT_EQ(slider->GetStepCount(), 2u) << count;
    }
    EXPECT_FLOAT_EQ(slider->GetCurrentValue(), 10.0f);
}

TEST_F(SliderControlTest, StepsClampAndValuesShowAtMostTwoDecimals)
{
    slider->SetCurrentStep(50);
    EXPECT_EQ(slider->GetCurrentStep(), 10u);
    EXPECT_FLOAT_EQ(slider->GetCurrentValue(), 1.0f);
    EXPECT_EQ(text.GetText(), "1");

    struct SCase
    {
        float maximum;
        unsigned steps;
        unsigned step;
        const char* shown;
    };
    const SCase cases[] = {{1.0f, 4, 1, "0.33"}, {1.0f, 3, 1, "0.5"}, {1.0f, 5, 1, "0.25"}, {4.0f, 3, 1, "2"}};
    for (const SCase& c : cases)
    {
        slider->SetSliderValues(0.0f, c.maximum, c.steps);
        slider->SetCurrentStep(c.step);
        EXPECT_EQ(text.GetText(), c.shown) << c.maximum << "/" << c.steps;
    }
}

TEST_F(SliderControlTest, TouchesGoToTheNearestStepOfTheUsablePart)
{
    // The track's centre is at x 100; the usable part runs from 0 to 200 on screen, 20 a step.
    TouchAt(-50.0f);
    EXPECT_EQ(slider->GetCurrentStep(), 0u);
    TouchAt(400.0f);
    EXPECT_EQ(slider->GetCurrentStep(), 10u);
    TouchAt(49.0f);
    EXPECT_EQ(slider->GetCurrentStep(), 2u);
    TouchAt(50.0f);
    EXPECT_EQ(slider->GetCurrentStep(), 3u) << "halfway goes up";
    CSliderControl other(&input, CVec2(), &track, &thumb, CVec2(), 10.0f);
    STouchNode touch;
    touch.vCurrent = CVec2(400.0f, 0.0f);
    SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_DOWN, &touch);
    slider->ButtonPressed(&other, cb);
    EXPECT_EQ(slider->GetCurrentStep(), 3u) << "another button's touches are ignored";
    other.DeleteChildren();
}

TEST(SpinnerTest, TurnsFortyFiveDegreesPerStepAndKeepsTheRest)
{
    SSpriteInfo frame;
    CSpinner spinner(&frame);
    SGameTime time;
    time.fDeltaTime = 0.4f;
    spinner.Process(time);
    EXPECT_FLOAT_EQ(spinner.GetAngle(), 90.0f);
    EXPECT_NEAR(spinner.GetAccumulatedTime(), 0.1f, 1e-5f);
    time.fDeltaTime = 0.06f;
    spinner.Process(time);
    EXPECT_FLOAT_EQ(spinner.GetAngle(), 135.0f);
    time.fDeltaTime = 3.0f;
    spinner.Process(time);
    EXPECT_FLOAT_EQ(spinner.GetAngle(), 135.0f + 20.0f * 45.0f) << "the angle does not wrap";
}
