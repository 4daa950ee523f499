// Button logic: touches evaluated against the hit area, events reported to delegates, the press
// look, keys, disabling and the delegate's deferred button lists.
#include <gtest/gtest.h>

#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegateWatcher.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/IO/Input.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class CRecordingDelegate : public IButtonDelegate
{
public:
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override
    {
        modes.push_back(cb.eMode);
        buttons.push_back(button);
        if (onPress)
            onPress(button, cb);
    }

    int Count(eButtonMode mode) const
    {
        int count = 0;
        for (uint32_t m : modes)
            count += m == mode ? 1 : 0;
        return count;
    }

    std::vector<uint32_t> modes;
    std::vector<CBaseButton*> buttons;
    std::function<void(CBaseButton*, SButtonCB&)> onPress;
};

// A 40 × 20 quad centred at (100, 100): inside is x 80 to 120, y 90 to 110.
class BaseButtonTest : public ::testing::Test
{
protected:
    void Listen(uint32_t modes, uint32_t mask = TOUCH_FLAG_ALL)
    {
        SButtonListener listener;
        listener.uTouchMask = mask;
        listener.uModes = modes;
        listener.pDelegate = &delegate;
        button.RegisterListener(listener);
    }

    void Begin(unsigned id, float x, float y)
    {
        CVec2 p(x, y);
        button.FirstTouch(id, p);
    }
    void Move(unsigned id, float x, float y)
    {
        CVec2 p(x, y);
        button.ContinuedTouch(id, p);
    }
    void Release(unsigned id, float x, float y)
    {
        CVec2 p(x, y);
        button.TouchReleased(id, p);
    }
    void Frame() { delegate.InputAll(time); }

    CInput input;
    CRecordingDelegate delegate;
    CColouredButton button{&input, "GoToStore", CVec2(100.0f, 100.0f), CVec2(40.0f, 20.0f), true};
    SGameTime time;
};

constexpr uint32_t kAllModes = 63;

TEST_F(BaseButtonTest, PressAndReleaseInsideReportsOneClick)
{
    Listen(BUTTON_MODE_CLICK);
    Begin(0, 100.0f, 100.0f);
    Frame();
    Move(0, 105.0f, 102.0f);
    Frame();
    Release(0, 110.0f, 105.0f);
    Frame();
    Frame();
    EXPECT_EQ(delegate.modes, std::vector<uint32_t>{BUTTON_MODE_CLICK});
    EXPECT_EQ(delegate.buttons.front()->GetName(), "GoToStore");
    EXPECT_EQ(button.GetTouchCount(), 0u);
}

TEST_F(BaseButtonTest, TapReportsEveryEventInOrder)
{
    Listen(kAllModes);
    Begin(0, 100.0f, 100.0f);
    Frame();
    Move(0, 101.0f, 100.0f);
    Frame();
    Release(0, 101.0f, 100.0f);
    Frame();
    EXPECT_EQ(delegate.modes, (std::vector<uint32_t>{BUTTON_MODE_DOWN, BUTTON_MODE_HELD_INSIDE,
                                                     BUTTON_MODE_RELEASED_INSIDE, BUTTON_MODE_CLICK}));
}

TEST_F(BaseButtonTest, ReleaseOutsideReportsNoClick)
{
    Listen(BUTTON_MODE_CLICK);
    Begin(0, 100.0f, 100.0f);
    Frame();
    Release(0, 200.0f, 100.0f);
    Frame();
    EXPECT_TRUE(delegate.modes.empty());
    EXPECT_FLOAT_EQ(button.GetScale().x, 1.0f);
}

TEST_F(BaseButtonTest, TouchBeganOutsideReleasedInsideIsNoClick)
{
    Listen(kAllModes);
    Begin(0, 10.0f, 10.0f);
    Frame();
    Release(0, 100.0f, 100.0f);
    Frame();
    EXPECT_EQ(delegate.Count(BUTTON_MODE_RELEASED_INSIDE), 1);
    EXPECT_EQ(delegate.Count(BUTTON_MODE_CLICK), 0);
}

TEST_F(BaseButtonTest, SlidingOutAndBackReportsDragOutThenClicks)
{
    Listen(kAllModes);
    Begin(0, 100.0f, 100.0f);
    Frame();
    Move(0, 100.0f, 100.0f);
    Frame();
    Move(0, 200.0f, 100.0f);
    Frame();
    EXPECT_FLOAT_EQ(button.GetScale().x, 1.0f) << "sliding off releases the look";
    Move(0, 210.0f, 100.0f);
    Frame();
    Move(0, 100.0f, 100.0f);
    Frame();
    EXPECT_FLOAT_EQ(button.GetScale().x, 0.9f) << "coming back presses again";
    Release(0, 100.0f, 100.0f);
    Frame();
    EXPECT_EQ(delegate.modes, (std::vector<uint32_t>{BUTTON_MODE_DOWN, BUTTON_MODE_HELD_INSIDE, BUTTON_MODE_DRAGGED_OUT,
                                                     BUTTON_MODE_OUTSIDE, BUTTON_MODE_OUTSIDE, BUTTON_MODE_HELD_INSIDE,
                                                     BUTTON_MODE_RELEASED_INSIDE, BUTTON_MODE_CLICK}));
}

TEST_F(BaseButtonTest, PressShrinksTheVisualButKeepsTheUnpressedHitArea)
{
    Listen(BUTTON_MODE_CLICK);
    Begin(0, 100.0f, 100.0f);
    Frame();
    EXPECT_FLOAT_EQ(button.GetScale().x, 0.9f);
    EXPECT_FLOAT_EQ(button.GetScale().y, 0.9f);
    // 119 lies outside the shrunk quad (±18) but inside the unpressed one (±20).
    Move(0, 119.0f, 100.0f);
    Frame();
    EXPECT_FLOAT_EQ(button.GetScale().x, 0.9f);
    Release(0, 119.0f, 100.0f);
    Frame();
    EXPECT_EQ(delegate.Count(BUTTON_MODE_CLICK), 1);
    EXPECT_FLOAT_EQ(button.GetScale().x, 1.0f);
}

TEST_F(BaseButtonTest, TwoTapsLeaveScaleAndHitScaleWhereTheyStarted)
{
    for (int tap = 0; tap < 2; ++tap)
    {
        Begin(0, 100.0f, 100.0f);
        Frame();
        Release(0, 100.0f, 100.0f);
        Frame();
    }
    EXPECT_FLOAT_EQ(button.GetScale().x, 1.0f);
    EXPECT_FLOAT_EQ(button.GetHitScale().x, 1.0f);
    EXPECT_FLOAT_EQ(button.GetHitScale().y, 1.0f);
}

TEST_F(BaseButtonTest, NoPressScalingWithoutTheFlag)
{
    CColouredButton flat(&input, "flat", CVec2(0.0f, 0.0f), CVec2(10.0f, 10.0f), false);
    CVec2 p(0.0f, 0.0f);
    flat.FirstTouch(0, p);
    flat.Input(time);
    EXPECT_FLOAT_EQ(flat.GetScale().x, 1.0f);
}

TEST_F(BaseButtonTest, TouchesFromTheInputStoreReachTheButton)
{
    Listen(BUTTON_MODE_CLICK);
    int handle = 0;
    input.SetFirstTouch(0, 100.0f, 100.0f, &handle, POINTER_NONE, 1.0f);
    Frame();
    input.EndOfFrame();
    input.SetReleasedTouch(0, 101.0f, 100.0f, &handle, POINTER_NONE);
    Frame();
    EXPECT_EQ(delegate.Count(BUTTON_MODE_CLICK), 1);
}

TEST_F(BaseButtonTest, TouchMaskSelectsTouchesAndHighIdsMatchEveryMask)
{
    Listen(BUTTON_MODE_DOWN, TOUCH_FLAG_1);
    Begin(0, 100.0f, 100.0f);
    Frame();
    EXPECT_TRUE(delegate.modes.empty());
    Begin(1, 100.0f, 100.0f);
    Begin(7, 100.0f, 100.0f);
    Frame();
    EXPECT_EQ(delegate.Count(BUTTON_MODE_DOWN), 2);
    EXPECT_EQ(CBaseButton::TouchIDToFlag(3), TOUCH_FLAG_3);
    EXPECT_EQ(CBaseButton::TouchIDToFlag(4), TOUCH_FLAG_ALL);
}

TEST_F(BaseButtonTest, KeyPressReportsAClickToExactModeListenersOnly)
{
    CRecordingDelegate other;
    SButtonListener listener;
    listener.uModes = BUTTON_MODE_CLICK | BUTTON_MODE_DOWN;
    listener.pDelegate = &other;
    button.RegisterListener(listener);
    Listen(BUTTON_MODE_CLICK);

    EXPECT_FALSE(button.ActOnKeyPress(SPECIAL_KEY_RETURN));
    input.KeyPressed(SPECIAL_KEY_RETURN);
    EXPECT_TRUE(button.ActOnKeyPress(SPECIAL_KEY_RETURN));
    EXPECT_EQ(delegate.modes, std::vector<uint32_t>{BUTTON_MODE_CLICK});
    EXPECT_TRUE(other.modes.empty()) << "modes 9 hear touch clicks but no keys";

    button.SetDisabled(true);
    EXPECT_FALSE(button.ActOnKeyPress(SPECIAL_KEY_RETURN));
}

TEST_F(BaseButtonTest, HeldKeyRepeatsAtTheInterval)
{
    Listen(BUTTON_MODE_CLICK);
    input.KeyPressed(SPECIAL_KEY_SPACE);
    input.EndOfFrame();
    ASSERT_TRUE(input.IsKey(SPECIAL_KEY_SPACE, KEYSTATE_HELD));
    const double times[] = {0.2, 0.3, 0.39, 0.4, 0.65};
    const bool expected[] = {true, false, false, true, true};
    for (size_t i = 0; i < std::size(times); ++i)
    {
        SGameTime t;
        t.dTotalTime = times[i];
        EXPECT_EQ(button.ActOnKeyHold(SPECIAL_KEY_SPACE, t), expected[i]) << "at " << times[i];
    }
    EXPECT_EQ(delegate.Count(BUTTON_MODE_CLICK), 3);
}

TEST_F(BaseButtonTest, DisabledButtonRecordsButNeverReportsItsTouches)
{
    Listen(kAllModes);
    button.SetDisabled(true);
    Begin(0, 100.0f, 100.0f);
    Frame();
    EXPECT_EQ(button.GetTouchCount(), 1u);
    EXPECT_FLOAT_EQ(button.GetScale().x, 1.0f);
    button.SetDisabled(false);
    Release(0, 100.0f, 100.0f);
    Frame();
    EXPECT_TRUE(delegate.modes.empty());
}

TEST_F(BaseButtonTest, DisablingWhilePressedReleasesTheLook)
{
    Listen(BUTTON_MODE_CLICK);
    Begin(0, 100.0f, 100.0f);
    Frame();
    ASSERT_FLOAT_EQ(button.GetScale().x, 0.9f);
    button.SetDisabled(true);
    EXPECT_FLOAT_EQ(button.GetScale().x, 1.0f);
    EXPECT_EQ(button.GetTouchCount(), 0u);
}

TEST_F(BaseButtonTest, ResetFromInsideACallbackWaitsForTheEndOfInput)
{
    Listen(BUTTON_MODE_DOWN);
    delegate.onPress = [](CBaseButton* b, SButtonCB&) { b->ResetInput(); };
    Begin(0, 100.0f, 100.0f);
    Begin(1, 100.0f, 100.0f);
    Frame();
    EXPECT_EQ(delegate.Count(BUTTON_MODE_DOWN), 2);
    EXPECT_EQ(button.GetTouchCount(), 0u);
    EXPECT_FLOAT_EQ(button.GetScale().x, 1.0f);
}

TEST_F(BaseButtonTest, RemovalInsideACallbackTakesEffectAfterInputAll)
{
    Listen(BUTTON_MODE_DOWN);
    delegate.onPress = [this](CBaseButton* b, SButtonCB&)
    {
        delegate.RemoveButton(b);
        EXPECT_EQ(delegate.GetButtons().size(), 1u);
    };
    Begin(0, 100.0f, 100.0f);
    Frame();
    EXPECT_TRUE(delegate.GetButtons().empty());

    delegate.AddButton(&button);
    delegate.onPress = [this](CBaseButton* b, SButtonCB&)
    {
        delegate.RemoveButton(b);
        delegate.AddButton(b);
    };
    Begin(0, 100.0f, 100.0f);
    Frame();
    EXPECT_EQ(delegate.GetButtons().size(), 1u);
}

TEST_F(BaseButtonTest, MarginInsetsTheHitArea)
{
    Listen(BUTTON_MODE_DOWN);
    RectStruct margin;
    margin.minY = 10.0f;
    button.SetButtonAreaMargin(margin);
    EXPECT_FLOAT_EQ(button.GetButtonAreaMargin().minY, 10.0f);
    Begin(0, 100.0f, 95.0f); // inside the quad, above the trimmed area
    Frame();
    EXPECT_TRUE(delegate.modes.empty());
    Begin(0, 100.0f, 105.0f);
    Frame();
    EXPECT_EQ(delegate.Count(BUTTON_MODE_DOWN), 1);
}

TEST_F(BaseButtonTest, DyingDelegateDetachesButtonsAndClearsWatchers)
{
    CBaseButton* b = &button;
    CButtonDelegateWatcher watcher;
    {
        CRecordingDelegate local;
        SButtonListener listener;
        listener.pDelegate = &local;
        b->RegisterListener(listener);
        watcher.SetDelegate(&local);
        EXPECT_EQ(watcher.GetDelegate(), &local);
    }
    EXPECT_EQ(watcher.GetDelegate(), nullptr);
    EXPECT_EQ(b->GetListenerCount(), 0u);
}

TEST_F(BaseButtonTest, ColouredButtonAssertsWhenAskedToHide)
{
    CCaptureLog log;
    button.SetInvisibleAndDisabled();
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.back().find("Calling empty base method: CBaseButton::SetInvisibleAndDisabled()."),
              std::string::npos);
    EXPECT_FALSE(button.IsDisabled());
}
} // namespace
