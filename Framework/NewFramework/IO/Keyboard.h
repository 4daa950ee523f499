#pragma once

class IKeyboardListener;

// A keyboard that turns key presses into text for a text field.
class IKeyboard
{
public:
    virtual ~IKeyboard() = default;
    virtual void ShowKeyboard() = 0;
    virtual void HideKeyboard() = 0;
    virtual bool IsShowing() = 0;
    // The receiver of the typed text; not owned.
    virtual void SetDelegate(IKeyboardListener* delegate) = 0;
    virtual bool GetIsHardwareKeyboard() = 0;
};
