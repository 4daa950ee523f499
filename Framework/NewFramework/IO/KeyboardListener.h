#pragma once

#include <map>
#include <string>

// The receiver of a keyboard's text: a text field.
class IKeyboardListener
{
public:
    virtual ~IKeyboardListener() = default;
    // Typed text (UTF-8) with the modifier keys' state by special key code (256 to 274).
    virtual void KeyPressed(const std::string& text, const std::map<unsigned int, bool>& modifiers) = 0;
    virtual void BackSpace() = 0;
    virtual void TextChanged(const char* text) = 0;
};
