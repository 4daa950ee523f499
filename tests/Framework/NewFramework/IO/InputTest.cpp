#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Framework/NewFramework/IO/GameController.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "tests/Support/ScopedClock.h"

namespace
{
void* Handle(uintptr_t value)
{
    return reinterpret_cast<void*>(value);
}

void* const kMouse = Handle(0xFF);

// Writes down every notice as one line of text.
class CRecordingListener : public IInput
{
public:
    void FirstTouch(unsigned id, CVec2& p) override { Note("FirstTouch %u %g,%g", id, p.x, p.y); }
    void ContinuedTouch(unsigned id, CVec2& p) override { Note("ContinuedTouch %u %g,%g", id, p.x, p.y); }
    void TouchReleased(unsigned id, CVec2& p) override { Note("TouchReleased %u %g,%g", id, p.x, p.y); }
    void TouchTerminated(unsigned id) override { Note("TouchTerminated %u", id); }
    void TouchCancelled(unsigned id) override { Note("TouchCancelled %u", id); }
    void KeyPressed(unsigned code) override
    {
        Note("KeyPressed %u", code);
        if (onKeyPressed)
            onKeyPressed();
    }
    void KeyReleased(unsigned code) override { Note("KeyReleased %u", code); }
    void ResetInput() override { Note("ResetInput"); }
    void Scrolling(float delta) override { Note("Scrolling %g", delta); }

    std::vector<std::string> lines;
    std::function<void()> onKeyPressed;

private:
    template <typename... Args> void Note(const char* format, Args... args)
    {
        lines.push_back(StringHelper::Format(format, args...));
    }
};

class InputTest : public ::testing::Test
{
protected:
    ~InputTest() override { input.UnRegisterCallback(&listener); }

    void SetUp() override
    {
        input.RegisterCallback(&listener);
        listener.lines.clear();
    }

    void PressMouse(float x, float y) { input.SetFirstTouch(0, x, y, kMouse, POINTER_MOUSE, 1.0f); }
    void MoveMouse(float x, float y) { input.SetContinuedTouch(0, x, y, kMouse, POINTER_MOUSE, 1.0f); }
    void ReleaseMouse(float x, float y) { input.SetReleasedTouch(0, x, y, kMouse, POINTER_MOUSE); }

    CManualClock clock{100.0};
    CScopedClock scopedClock{clock};
    CInput input;
    CRecordingListener listener;
};

using Lines = std::vector<std::string>;

// --- Touches ---

TEST_F(InputTest, FirstTouchBeginsAndHoldsAtThePressPointAndTellsListeners)
{
    PressMouse(10, 20);

    EXPECT_TRUE(input.IsTouch(0, TOUCHSTATE_BEGAN));
    EXPECT_TRUE(input.IsTouch(0, TOUCHSTATE_DOWN));
    EXPECT_FALSE(input.IsTouch(0, TOUCHSTATE_HOVER | TOUCHSTATE_ENDED));
    EXPECT_EQ(input.GetPosition(0, TOUCHTYPE_START), CVec2(10, 20));
    EXPECT_EQ(input.GetPosition(0, TOUCHTYPE_CURRENT), CVec2(10, 20));
    EXPECT_DOUBLE_EQ(input.GetTouchTime(0, TOUCHTYPE_START), 100.0);
    EXPECT_EQ(listener.lines, Lines{"FirstTouch 0 10,20"});
    EXPECT_TRUE(input.PrimaryInputIsMouse());
    EXPECT_EQ(input.FindMouse(), 0);
}

TEST_F(InputTest, SeventhSimultaneousTouchIsIgnored)
{
    for (uintptr_t finger = 1; finger <= 6; ++finger)
        input.SetFirstTouch(static_cast<unsigned>(finger), 1.0f, 1.0f, Handle(finger), POINTER_NONE, 1.0f);
    listener.lines.clear();

    input.SetFirstTouch(7, 5.0f, 5.0f, Handle(7), POINTER_NONE, 1.0f);
    input.SetContinuedTouch(7, 6.0f, 6.0f, Handle(7), POINTER_NONE, 1.0f);
    input.SetReleasedTouch(7, 6.0f, 6.0f, Handle(7), POINTER_NONE);

    EXPECT_EQ(input.FindTouchInfo(Handle(7)), nullptr);
    EXPECT_TRUE(listener.lines.empty());
    for (unsigned slot = 0; slot < 6; ++slot)
        EXPECT_EQ(input.GetPosition(slot, TOUCHTYPE_START), CVec2(1, 1)) << slot;
}

TEST_F(InputTest, MoveInThePressFrameIsDroppedAndLaterMovesFollow)
{
    PressMouse(10, 20);
    MoveMouse(30, 40);
    EXPECT_EQ(input.GetPosition(0, TOUCHTYPE_CURRENT), CVec2(10, 20));

    input.EndOfFrame();
    clock.Advance(0.5);
    MoveMouse(30, 40);

    EXPECT_EQ(input.GetPosition(0, TOUCHTYPE_CURRENT), CVec2(30, 40));
    EXPECT_DOUBLE_EQ(input.GetTouchTime(0, TOUCHTYPE_CURRENT), 100.5);
    EXPECT_TRUE(input.IsTouch(0, TOUCHSTATE_DOWN));
    EXPECT_FALSE(input.IsTouch(0, TOUCHSTATE_BEGAN | TOUCHSTATE_HOVER));
}

TEST_F(InputTest, MouseMovingWithoutButtonHovers)
{
    MoveMouse(30, 40);

    EXPECT_TRUE(input.IsTouch(0, TOUCHSTATE_HOVER));
    EXPECT_FALSE(input.IsTouch(0, TOUCHSTATE_DOWN));
    EXPECT_EQ(input.GetPosition(0, TOUCHTYPE_HOVER), CVec2(30, 40));
    EXPECT_EQ(input.GetPosition(0, TOUCHTYPE_CURRENT), CVec2(0, 0));
    EXPECT_TRUE(listener.lines.empty()); // moves are told at the end of the frame, and only while down
}

TEST_F(InputTest, PressOfAHoveringMouseStopsTheHoverInTheSameSlot)
{
    MoveMouse(30, 40);
    PressMouse(31, 41);

    EXPECT_FALSE(input.IsTouch(0, TOUCHSTATE_HOVER));
    EXPECT_TRUE(input.IsTouch(0, TOUCHSTATE_BEGAN));
    EXPECT_EQ(input.GetPosition(0, TOUCHTYPE_HOVER), CVec2(30, 40));
    EXPECT_FALSE(input.IsTouch(1, TOUCHSTATE_BEGAN)); // no second slot taken
}

TEST_F(InputTest, EndOfFrameTellsHeldTouchesBySlotIndex)
{
    input.SetFirstTouch(42, 1.0f, 2.0f, Handle(1), POINTER_NONE, 1.0f);
    listener.lines.clear();

    input.EndOfFrame();
    input.SetContinuedTouch(42, 3.0f, 4.0f, Handle(1), POINTER_NONE, 1.0f);
    input.EndOfFrame();

    EXPECT_EQ(listener.lines, (Lines{"ContinuedTouch 0 1,2", "ContinuedTouch 0 3,4"}));
}

TEST_F(InputTest, ReleasedMouseEndsForOneFrameThenHoversAtTheReleasePoint)
{
    PressMouse(10, 20);
    input.EndOfFrame();
    clock.Advance(1.0);
    listener.lines.clear();

    ReleaseMouse(15, 25);

    EXPECT_TRUE(input.IsTouch(0, TOUCHSTATE_ENDED));
    EXPECT_FALSE(input.IsTouch(0, TOUCHSTATE_DOWN));
    EXPECT_EQ(input.GetPosition(0, TOUCHTYPE_END), CVec2(15, 25));
    EXPECT_DOUBLE_EQ(input.GetTouchTime(0, TOUCHTYPE_END), 101.0);
    EXPECT_EQ(listener.lines, Lines{"TouchReleased 0 15,25"});

    input.EndOfFrame();

    EXPECT_FALSE(input.IsTouch(0, TOUCHSTATE_ENDED));
    EXPECT_TRUE(input.IsTouch(0, TOUCHSTATE_HOVER));
    EXPECT_EQ(input.GetPosition(0, TOUCHTYPE_HOVER), CVec2(15, 25));
    EXPECT_EQ(input.GetPosition(0, TOUCHTYPE_END), CVec2(0, 0));
    EXPECT_NE(input.FindTouchInfo(kMouse), nullptr); // the slot stays the mouse's
}

TEST_F(InputTest, APressReleasedInTheFrameItBeganIsSeenAsBothThenHovers)
{
    MoveMouse(5, 5);
    input.EndOfFrame();

    PressMouse(10, 20);
    ReleaseMouse(10, 20);

    EXPECT_TRUE(input.IsTouch(0, TOUCHSTATE_BEGAN));
    EXPECT_TRUE(input.IsTouch(0, TOUCHSTATE_ENDED));
    EXPECT_FALSE(input.IsTouch(0, TOUCHSTATE_DOWN));
    EXPECT_EQ(input.GetPosition(0, TOUCHTYPE_START), CVec2(10, 20));
    EXPECT_EQ(input.GetPosition(0, TOUCHTYPE_END), CVec2(10, 20));

    input.EndOfFrame();

    EXPECT_TRUE(input.IsTouch(0, TOUCHSTATE_HOVER));
    EXPECT_FALSE(input.IsTouch(0, TOUCHSTATE_BEGAN | TOUCHSTATE_DOWN | TOUCHSTATE_ENDED));
    EXPECT_EQ(input.GetPosition(0, TOUCHTYPE_HOVER), CVec2(10, 20));
}

TEST_F(InputTest, ReleasedFingerFreesItsSlotAtTheEndOfTheFrame)
{
    input.SetFirstTouch(3, 1.0f, 1.0f, Handle(1), POINTER_NONE, 1.0f);
    input.EndOfFrame();
    input.SetReleasedTouch(3, 2.0f, 2.0f, Handle(1), POINTER_NONE);
    input.EndOfFrame();

    EXPECT_EQ(input.FindTouchInfo(Handle(1)), nullptr);
    EXPECT_FALSE(input.IsTouch(0, TOUCHSTATE_DOWN | TOUCHSTATE_ENDED | TOUCHSTATE_HOVER | TOUCHSTATE_BEGAN));
}

TEST_F(InputTest, ReleaseAndNewPressInOneFrameEndTheTouch)
{
    PressMouse(1, 1);
    input.EndOfFrame();

    ReleaseMouse(2, 2);
    PressMouse(3, 3);
    EXPECT_TRUE(input.IsTouch(0, TOUCHSTATE_ENDED));
    EXPECT_TRUE(input.IsTouch(0, TOUCHSTATE_DOWN));
    EXPECT_TRUE(input.IsTouch(0, TOUCHSTATE_BEGAN));

    input.EndOfFrame();

    EXPECT_TRUE(input.IsTouch(0, TOUCHSTATE_HOVER));
    EXPECT_FALSE(input.IsTouch(0, TOUCHSTATE_DOWN | TOUCHSTATE_BEGAN | TOUCHSTATE_ENDED));
}

TEST_F(InputTest, ReleaseOfAHandleNeverPressedReportsTheSlotsStoredId)
{
    input.SetReleasedTouch(0, 5.0f, 5.0f, kMouse, POINTER_MOUSE);
    EXPECT_EQ(listener.lines, Lines{"TouchReleased 4294967295 5,5"});

    input.EndOfFrame();
    MoveMouse(1, 1);
    listener.lines.clear();
    input.SetReleasedTouch(0, 6.0f, 6.0f, kMouse, POINTER_MOUSE);

    EXPECT_EQ(listener.lines, Lines{"TouchReleased 0 6,6"});
}

TEST_F(InputTest, CancelEndsOnlyAHeldHandleAtItsCurrentPoint)
{
    input.SetCancelledTouch(9, Handle(9), POINTER_NONE);
    EXPECT_TRUE(listener.lines.empty());

    input.SetFirstTouch(9, 4.0f, 5.0f, Handle(9), POINTER_NONE, 0.5f);
    listener.lines.clear();
    input.SetCancelledTouch(9, Handle(9), POINTER_NONE);

    EXPECT_TRUE(input.IsTouch(0, TOUCHSTATE_ENDED));
    EXPECT_FALSE(input.IsTouch(0, TOUCHSTATE_DOWN));
    EXPECT_EQ(input.GetPosition(0, TOUCHTYPE_END), CVec2(4, 5));
    EXPECT_EQ(input.FindTouchInfo(Handle(9))->fPressure, 1.0f);
    EXPECT_EQ(listener.lines, Lines{"TouchCancelled 9"});
}

TEST_F(InputTest, EndedTouchIsToldTerminatedOnlyWhenSwitchedOn)
{
    PressMouse(1, 1);
    ReleaseMouse(1, 1);
    listener.lines.clear();
    input.EndOfFrame();
    EXPECT_TRUE(listener.lines.empty());

    CInput::s_bNotifyTouchTerminated = true;
    PressMouse(1, 1);
    ReleaseMouse(1, 1);
    listener.lines.clear();
    input.EndOfFrame();
    CInput::s_bNotifyTouchTerminated = false;

    EXPECT_EQ(listener.lines, Lines{"TouchTerminated 0"});
}

TEST_F(InputTest, ForceTouchNeedsDownPressureAndTime)
{
    input.SetFirstTouch(0, 0.0f, 0.0f, Handle(1), POINTER_NONE, 0.9f);
    input.EndOfFrame();
    clock.Advance(2.0);
    input.SetContinuedTouch(0, 0.0f, 0.0f, Handle(1), POINTER_NONE, 0.9f);

    EXPECT_TRUE(input.IsForceTouch(0, 0.5f, 1.0f));
    EXPECT_FALSE(input.IsForceTouch(0, 0.95f, 1.0f)); // not pressed hard enough
    EXPECT_FALSE(input.IsForceTouch(0, 0.5f, 3.0f));  // not held long enough
    EXPECT_FALSE(input.IsForceTouch(1, 0.0f, 0.0f));  // nothing there
    EXPECT_FALSE(input.IsForceTouch(6, 0.0f, 0.0f));
}

TEST_F(InputTest, HeldMouseIsNeverAForceTouch)
{
    PressMouse(0.0f, 0.0f);
    input.EndOfFrame();
    clock.Advance(2.0);
    MoveMouse(5.0f, 0.0f);

    EXPECT_FALSE(input.IsForceTouch(0, 0.5f, 1.0f)); // the platform stores 1 for the mouse
    EXPECT_FALSE(input.IsForceTouch(0, 0.0f, 0.0f));
    EXPECT_TRUE(input.IsForceTouch(0, -1.0f, 1.0f)); // pressure 0 is still above a negative bar
}

TEST_F(InputTest, SlotsOutsideTheTableAnswerNothing)
{
    PressMouse(1, 1);

    EXPECT_EQ(input.GetPosition(6, TOUCHTYPE_START), CVec2(0, 0));
    EXPECT_EQ(input.GetTouchTime(6, TOUCHTYPE_START), 0.0);
    EXPECT_FALSE(input.IsTouch(6, TOUCHSTATE_DOWN));
    input.ResetTouch(6);
    input.ResetTouch(-1);
    input.ResetMouse(6);
    EXPECT_TRUE(input.IsTouch(0, TOUCHSTATE_DOWN));
}

TEST_F(InputTest, ResetInputLeavesTheMouseHoveringAndFreesTheRest)
{
    MoveMouse(7, 8);
    input.EndOfFrame();
    PressMouse(7, 8);
    input.SetFirstTouch(5, 1.0f, 1.0f, Handle(1), POINTER_NONE, 1.0f);
    input.KeyPressed(97u);
    input.MouseWheelScrolled(2.0f);
    listener.lines.clear();

    input.ResetInput();

    EXPECT_TRUE(input.IsTouch(0, TOUCHSTATE_HOVER));
    EXPECT_FALSE(input.IsTouch(0, TOUCHSTATE_DOWN | TOUCHSTATE_BEGAN));
    EXPECT_EQ(input.GetPosition(0, TOUCHTYPE_HOVER), CVec2(7, 8));
    EXPECT_EQ(input.GetPosition(0, TOUCHTYPE_START), CVec2(0, 0));
    EXPECT_NE(input.FindTouchInfo(kMouse), nullptr);
    EXPECT_EQ(input.FindTouchInfo(Handle(1)), nullptr);
    EXPECT_FALSE(input.IsAnyKey(KEYSTATE_PRESSED | KEYSTATE_HELD | KEYSTATE_RELEASED));
    EXPECT_EQ(input.GetWheelDelta(), 0.0f);
    EXPECT_EQ(listener.lines, Lines{"ResetInput"});
}

TEST_F(InputTest, ResetTouchFreesAndResetMouseHovers)
{
    PressMouse(3, 4);
    input.ResetTouch(0);
    EXPECT_EQ(input.FindTouchInfo(kMouse), nullptr);
    EXPECT_EQ(input.FindMouse(), -1);
    EXPECT_FALSE(input.PrimaryInputIsMouse());

    input.ResetMouse(2);
    EXPECT_EQ(input.FindMouse(), 2);
    EXPECT_TRUE(input.IsTouch(2, TOUCHSTATE_HOVER));
}

// --- Keys ---

TEST_F(InputTest, KeyGoesThroughPressedHeldReleasedAndUp)
{
    struct SStep
    {
        const char* what;
        std::function<void(CInput&)> act;
        uint32_t expected; // the key's state bits after the step
    };
    const SStep steps[] = {
        {"press", [](CInput& in) { in.KeyPressed(SPECIAL_KEY_ESCAPE); }, KEYSTATE_PRESSED | KEYSTATE_HELD},
        {"frame ends", [](CInput& in) { in.EndOfFrame(); }, KEYSTATE_HELD},
        {"repeat", [](CInput& in) { in.KeyPressed(SPECIAL_KEY_ESCAPE); }, KEYSTATE_HELD},
        {"release", [](CInput& in) { in.KeyReleased(SPECIAL_KEY_ESCAPE); }, KEYSTATE_RELEASED},
        {"frame ends", [](CInput& in) { in.EndOfFrame(); }, KEYSTATE_NONE},
        {"press", [](CInput& in) { in.KeyPressed(SPECIAL_KEY_ESCAPE); }, KEYSTATE_PRESSED | KEYSTATE_HELD},
        {"release in the same frame", [](CInput& in) { in.KeyReleased(SPECIAL_KEY_ESCAPE); }, KEYSTATE_RELEASED},
        {"frame ends", [](CInput& in) { in.EndOfFrame(); }, KEYSTATE_NONE},
    };
    for (const SStep& step : steps)
    {
        step.act(input);
        for (uint32_t bit : {KEYSTATE_PRESSED, KEYSTATE_RELEASED, KEYSTATE_HELD})
        {
            EXPECT_EQ(input.IsKey(SPECIAL_KEY_ESCAPE, static_cast<eKeyState>(bit)), (step.expected & bit) != 0)
                << step.what << ", bit " << bit;
        }
    }
    // Listeners hear every press, the repeat included.
    EXPECT_EQ(listener.lines,
              (Lines{"KeyPressed 264", "KeyPressed 264", "KeyReleased 264", "KeyPressed 264", "KeyReleased 264"}));
}

TEST_F(InputTest, KeyFormsAcceptOnlyTheirOwnRange)
{
    input.KeyPressed(264u);                              // a special code through the character form
    input.KeyPressed(static_cast<eSpecialKeyCodes>(97)); // a character through the special form
    input.KeyPressed(static_cast<eSpecialKeyCodes>(275));
    EXPECT_FALSE(input.IsAnyKey(KEYSTATE_PRESSED | KEYSTATE_HELD));
    EXPECT_TRUE(listener.lines.empty());

    input.KeyPressed(255u);
    input.KeyPressed(SPECIAL_KEY_DOWN);
    EXPECT_TRUE(input.IsKey(255u, KEYSTATE_PRESSED));
    EXPECT_TRUE(input.IsKey(274u, KEYSTATE_PRESSED)); // the character form reads the whole table
    EXPECT_TRUE(input.IsKey(SPECIAL_KEY_DOWN, KEYSTATE_PRESSED));
}

TEST_F(InputTest, KeyQueriesOutsideTheirRangeAnswerFalse)
{
    for (unsigned code = 0; code < CInput::kKeyCount; ++code)
    {
        if (code < 256)
            input.KeyPressed(code);
        else
            input.KeyPressed(static_cast<eSpecialKeyCodes>(code));
    }

    EXPECT_FALSE(input.IsKey(static_cast<eSpecialKeyCodes>(255), KEYSTATE_HELD));
    EXPECT_FALSE(input.IsKey(static_cast<eSpecialKeyCodes>(300), KEYSTATE_HELD));
    EXPECT_TRUE(input.IsKey(255u, KEYSTATE_HELD));
    EXPECT_FALSE(input.IsKey(275u, KEYSTATE_HELD));
}

TEST_F(InputTest, ResetKeyClearsOneKeyOfItsOwnRange)
{
    input.KeyPressed(97u);
    input.KeyPressed(SPECIAL_KEY_TAB);

    input.ResetKey(266); // a special code: not this reset's
    input.ResetSpecialKey(static_cast<eSpecialKeyCodes>(97));
    EXPECT_TRUE(input.IsKey(97u, KEYSTATE_HELD));
    EXPECT_TRUE(input.IsKey(SPECIAL_KEY_TAB, KEYSTATE_HELD));

    input.ResetKey(97);
    input.ResetSpecialKey(SPECIAL_KEY_TAB);
    EXPECT_FALSE(input.IsAnyKey(KEYSTATE_HELD));
}

// --- Wheel ---

TEST_F(InputTest, WheelSumsTheFramesEventsAndClearsAtItsEnd)
{
    input.MouseWheelScrolled(7.5f);
    input.MouseWheelScrolled(-2.5f);
    EXPECT_FLOAT_EQ(input.GetWheelDelta(), 5.0f);
    EXPECT_EQ(listener.lines, (Lines{"Scrolling 7.5", "Scrolling -2.5"}));

    input.EndOfFrame();
    EXPECT_EQ(input.GetWheelDelta(), 0.0f);
}

// --- Listeners ---

TEST_F(InputTest, ListenerMayUnregisterItselfWhileBeingTold)
{
    CRecordingListener second;
    input.RegisterCallback(&second);
    listener.onKeyPressed = [&] { input.UnRegisterCallback(&listener); };

    input.KeyPressed(97u);
    input.KeyPressed(98u);

    EXPECT_EQ(listener.lines, Lines{"KeyPressed 97"});
    EXPECT_EQ(second.lines, (Lines{"KeyPressed 97", "KeyPressed 98"}));
    input.UnRegisterCallback(&second);
}

TEST_F(InputTest, ListenerUnregisteredByAnotherIsNotToldAgain)
{
    CRecordingListener second;
    input.RegisterCallback(&second);
    listener.onKeyPressed = [&] { input.UnRegisterCallback(&second); };

    input.KeyPressed(97u);

    EXPECT_TRUE(second.lines.empty());
}

TEST_F(InputTest, ListenerRegisteredWhileOthersAreToldHearsFromTheNextNotice)
{
    CRecordingListener late;
    listener.onKeyPressed = [&]
    {
        input.RegisterCallback(&late);
        listener.onKeyPressed = nullptr;
    };

    input.KeyPressed(97u);
    input.KeyPressed(98u);

    EXPECT_EQ(late.lines, Lines{"KeyPressed 98"});
    input.UnRegisterCallback(&late);
}

TEST_F(InputTest, UnregisterRemovesEveryEntryOfTheListener)
{
    input.RegisterCallback(&listener); // registered twice now
    input.KeyPressed(97u);
    EXPECT_EQ(listener.lines.size(), 2u);

    input.UnRegisterCallback(&listener);
    input.KeyPressed(98u);
    EXPECT_EQ(listener.lines.size(), 2u);
}

// --- Gamepad ---

TEST_F(InputTest, GamepadRestsUntilFedAndAdvancesAtTheStartOfEachFrame)
{
    C_GameController* pad = input.GetGameController();
    ASSERT_NE(pad, nullptr);
    for (uint32_t i = 0; i < C_GameController::GCTRL_INPUT_COUNT; ++i)
    {
        const auto which = static_cast<C_GameController::eGCTRL_Input>(i);
        EXPECT_EQ(pad->GetControlValue(which), 0.0f);
        EXPECT_EQ(pad->GetButtonState(which), C_GameController::GCTRL_STATE_UP);
    }

    pad->SetControlValue(C_GameController::GCTRL_BUTTON_A, 1.0f);
    EXPECT_EQ(pad->GetButtonState(C_GameController::GCTRL_BUTTON_A), C_GameController::GCTRL_STATE_UP);
    input.StartOfFrame();
    EXPECT_EQ(pad->GetButtonState(C_GameController::GCTRL_BUTTON_A), C_GameController::GCTRL_STATE_PRESSED);
}
} // namespace
