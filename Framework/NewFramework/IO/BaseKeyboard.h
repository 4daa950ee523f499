#pragma once

#include "Framework/NewFramework/IO/Keyboard.h"
#include "Framework/NewFramework/IO/KeyboardListener.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

// The base of on-screen keyboards: passes what the platform's keyboard types on to the delegate.
// No keyboard of this desktop derives from it.
class CBaseKeyboard : public IKeyboard, public IKeyboardListener
{
public:
    ~CBaseKeyboard() override = default;

    void ShowKeyboard() override = 0;
    void HideKeyboard() override = 0;
    bool IsShowing() override { return m_bShowing; }
    void SetDelegate(IKeyboardListener* delegate) override { m_pDelegate = delegate; }
    bool GetIsHardwareKeyboard() override { return false; }

    // Each passes the call on to the delegate when there is one.
    void KeyPressed(const std::string& text, const std::map<unsigned int, bool>& modifiers) override;
    void BackSpace() override;
    void TextChanged(const char* text) override;

    virtual bool GetIsHidden() const { return false; }
    // The keyboard's size on screen in points.
    virtual CVec2 GetSize() const { return CVec2(); }

protected:
    IKeyboardListener* m_pDelegate = nullptr;
    bool m_bShowing = false;
};
