#pragma once

#include <map>

#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/IO/Keyboard.h"

// The desktop's keyboard: listens to the input state and, while shown, turns key presses into
// text, backspaces and modifier state for its delegate.
class CHardwareKeyboard : public IKeyboard, public IInput
{
public:
    // Registers with the input state when one is given.
    explicit CHardwareKeyboard(CInput* input);
    ~CHardwareKeyboard() override;
    CHardwareKeyboard(const CHardwareKeyboard&) = delete;
    CHardwareKeyboard& operator=(const CHardwareKeyboard&) = delete;

    void ShowKeyboard() override { m_bShowing = true; }
    void HideKeyboard() override { m_bShowing = false; }
    bool IsShowing() override { return m_bShowing; }
    void SetDelegate(IKeyboardListener* delegate) override { m_pDelegate = delegate; }
    bool GetIsHardwareKeyboard() override { return true; }

    // From the input state. Presses type only while shown; modifier releases count either way.
    void KeyPressed(unsigned code) override;
    void KeyReleased(unsigned code) override;

    // Held modifiers by special key code; every code 256 to 274 has an entry.
    const std::map<unsigned int, bool>& GetModifiers() const { return m_modifiers; }

private:
    IKeyboardListener* m_pDelegate = nullptr;
    CInput* m_pInput = nullptr;
    std::map<unsigned int, bool> m_modifiers;
    bool m_bShowing = false;
};

// The platform's keyboard over the input state; the caller owns it.
CHardwareKeyboard* CreateKeyboard(CInput* input);
