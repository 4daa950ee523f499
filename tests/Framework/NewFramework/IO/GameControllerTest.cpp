#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Framework/NewFramework/IO/GameController.h"

namespace
{
using Pad = C_GameController;

constexpr Pad::eGCTRL_ButtonState UP = Pad::GCTRL_STATE_UP;
constexpr Pad::eGCTRL_ButtonState PRESSED = Pad::GCTRL_STATE_PRESSED;
constexpr Pad::eGCTRL_ButtonState HELD = Pad::GCTRL_STATE_HELD;
constexpr Pad::eGCTRL_ButtonState RELEASED = Pad::GCTRL_STATE_RELEASED;

// One input fed a value before each update, with the state expected after it.
struct SDeadZoneCase
{
    const char* name;
    std::vector<float> values;
    std::vector<Pad::eGCTRL_ButtonState> states;
};

TEST(GameController, ButtonStatesFollowTheValueThroughTheDeadZone)
{
    const SDeadZoneCase cases[] = {
        {"press, hold, let go", {1.0f, 1.0f, 1.0f, 0.0f, 0.0f}, {PRESSED, HELD, HELD, RELEASED, UP}},
        {"a tap lasting one update skips held", {0.5f, 0.0f, 0.0f}, {PRESSED, RELEASED, UP}},
        {"inside the dead zone nothing happens", {0.05f, 0.1f, 0.0f}, {UP, UP, UP}},
        {"just past the dead zone presses", {0.11f}, {PRESSED}},
        {"resting on the dead zone keeps a press held", {1.0f, 0.1f, 0.1f, 0.09f}, {PRESSED, HELD, HELD, RELEASED}},
        {"released always goes up first", {1.0f, 0.0f, 1.0f, 1.0f}, {PRESSED, RELEASED, UP, PRESSED}},
        {"a stick pushed the negative way stays up", {-1.0f, -1.0f}, {UP, UP}},
    };
    for (const SDeadZoneCase& c : cases)
    {
        Pad pad;
        ASSERT_EQ(c.values.size(), c.states.size()) << c.name;
        for (size_t step = 0; step < c.values.size(); ++step)
        {
            pad.SetControlValue(Pad::GCTRL_TRIGGER_LEFT, c.values[step]);
            pad.UpdateInputStates();
            EXPECT_EQ(pad.GetButtonState(Pad::GCTRL_TRIGGER_LEFT), c.states[step]) << c.name << ", step " << step;
            EXPECT_EQ(pad.GetControlValue(Pad::GCTRL_TRIGGER_LEFT), c.values[step]) << c.name;
        }
    }
}

TEST(GameController, DeadZoneIsSharedByEveryController)
{
    const float saved = Pad::m_fButtonDeadZone;
    Pad::m_fButtonDeadZone = 0.5f;
    Pad pad;
    pad.SetControlValue(Pad::GCTRL_BUTTON_B, 0.4f);
    pad.Update();
    const Pad::eGCTRL_ButtonState state = pad.GetButtonState(Pad::GCTRL_BUTTON_B);
    Pad::m_fButtonDeadZone = saved;

    EXPECT_EQ(state, UP);
}

TEST(GameController, ZeroInputsRestsTheValuesAndTheStatesFollowAtTheNextUpdate)
{
    Pad pad;
    pad.SetControlValue(Pad::GCTRL_BUTTON_A, 1.0f);
    pad.SetControlValue(Pad::GCTRL_LEFT_STICK_X, -0.7f);
    pad.Update();
    pad.Update();

    pad.ZeroInputs();
    EXPECT_EQ(pad.GetControlValue(Pad::GCTRL_BUTTON_A), 0.0f);
    EXPECT_EQ(pad.GetControlValue(Pad::GCTRL_LEFT_STICK_X), 0.0f);
    EXPECT_EQ(pad.GetButtonState(Pad::GCTRL_BUTTON_A), HELD);

    pad.Update();
    EXPECT_EQ(pad.GetButtonState(Pad::GCTRL_BUTTON_A), RELEASED);
}

TEST(GameController, InputsOutsideTheTableAreIgnored)
{
    Pad pad;
    const auto outside = static_cast<Pad::eGCTRL_Input>(Pad::GCTRL_INPUT_COUNT);
    pad.SetControlValue(outside, 1.0f);
    pad.Update();

    EXPECT_EQ(pad.GetControlValue(outside), 0.0f);
    EXPECT_EQ(pad.GetButtonState(outside), UP);
}

TEST(GameController, CreatedControllerRestsWithEveryInputUp)
{
    std::unique_ptr<Pad> pad(CreateGameController());
    pad->Update();
    for (uint32_t i = 0; i < Pad::GCTRL_INPUT_COUNT; ++i)
    {
        const auto which = static_cast<Pad::eGCTRL_Input>(i);
        EXPECT_EQ(pad->GetControlValue(which), 0.0f) << i;
        EXPECT_EQ(pad->GetButtonState(which), UP) << i;
    }
}
} // namespace
