#pragma once

#include <cstdint>

// The state of a gamepad's inputs: a value per input and a button state that follows the value
// through a dead zone. The platform feeds values between frames; the input state advances the
// button states once at the start of every frame.
class C_GameController
{
public:
    enum eGCTRL_Input : uint32_t
    {
        GCTRL_BUTTON_A = 0,
        GCTRL_BUTTON_B,
        GCTRL_BUTTON_X,
        GCTRL_BUTTON_Y,
        GCTRL_SHOULDER_LEFT,
        GCTRL_SHOULDER_RIGHT,
        GCTRL_TRIGGER_LEFT, // 0 to 1
        GCTRL_TRIGGER_RIGHT,
        GCTRL_DPAD_UP,
        GCTRL_DPAD_DOWN,
        GCTRL_DPAD_LEFT,
        GCTRL_DPAD_RIGHT,
        // Sticks run from -1 to 1, x to the right and y downward; their button state follows
        // only the positive direction.
        GCTRL_LEFT_STICK_X,
        GCTRL_LEFT_STICK_Y,
        GCTRL_RIGHT_STICK_X,
        GCTRL_RIGHT_STICK_Y,
        GCTRL_START,
        GCTRL_BACK,
        GCTRL_INPUT_COUNT // 18
    };

    enum eGCTRL_ButtonState : uint32_t
    {
        GCTRL_STATE_UP = 0,
        GCTRL_STATE_PRESSED = 1, // in this update
        GCTRL_STATE_HELD = 2,
        GCTRL_STATE_RELEASED = 3, // in this update
    };

    C_GameController() = default;
    virtual ~C_GameController() = default;

    // Once a frame: advances the button states over the values fed since the last update.
    virtual void Update();
    // 0 for an input out of range.
    virtual float GetControlValue(eGCTRL_Input input) const;
    // Up for an input out of range.
    virtual eGCTRL_ButtonState GetButtonState(eGCTRL_Input input) const;

    // Ignores an input out of range.
    void SetControlValue(eGCTRL_Input input, float value);
    // Every value back to rest; the states follow at the next update.
    void ZeroInputs();
    void UpdateInputStates();

    // A value must pass this to count as a press.
    static float m_fButtonDeadZone;

private:
    struct SInputInfo
    {
        float fValue = 0.0f;
        eGCTRL_ButtonState eState = GCTRL_STATE_UP;
    };

    SInputInfo m_inputs[GCTRL_INPUT_COUNT];
};

// A controller with every value 0 and every state up.
C_GameController* CreateGameController();
