#include "Framework/NewFramework/IO/GameController.h"

float C_GameController::m_fButtonDeadZone = 0.1f;

// The platform feeds values through events rather than polling here, so an update only has the
// states to advance; with nothing fed every input stays up.
void C_GameController::Update()
{
    UpdateInputStates();
}

float C_GameController::GetControlValue(eGCTRL_Input input) const
{
    if (input >= GCTRL_INPUT_COUNT)
        return 0.0f;
    return m_inputs[input].fValue;
}

C_GameController::eGCTRL_ButtonState C_GameController::GetButtonState(eGCTRL_Input input) const
{
    if (input >= GCTRL_INPUT_COUNT)
        return GCTRL_STATE_UP;
    return m_inputs[input].eState;
}

void C_GameController::SetControlValue(eGCTRL_Input input, float value)
{
    if (input >= GCTRL_INPUT_COUNT)
        return;
    m_inputs[input].fValue = value;
}

void C_GameController::ZeroInputs()
{
    for (SInputInfo& info : m_inputs)
        info.fValue = 0.0f;
}

void C_GameController::UpdateInputStates()
{
    const float deadZone = m_fButtonDeadZone;
    for (SInputInfo& info : m_inputs)
    {
        const float value = info.fValue;
        switch (info.eState)
        {
        case GCTRL_STATE_UP:
            if (value > deadZone)
                info.eState = GCTRL_STATE_PRESSED;
            break;
        case GCTRL_STATE_PRESSED:
            info.eState = value < deadZone ? GCTRL_STATE_RELEASED : GCTRL_STATE_HELD;
            break;
        case GCTRL_STATE_HELD:
            if (value < deadZone)
                info.eState = GCTRL_STATE_RELEASED;
            break;
        default:
            info.eState = GCTRL_STATE_UP;
            break;
        }
    }
}

C_GameController* CreateGameController()
{
    return new C_GameController();
}
