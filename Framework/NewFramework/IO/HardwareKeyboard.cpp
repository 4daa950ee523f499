#include "Framework/NewFramework/IO/HardwareKeyboard.h"

#include <cstdint>
#include <iterator>
#include <string>

#include <utf8.h>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/KeyboardListener.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
bool IsModifierKey(unsigned code)
{
    return code >= SPECIAL_KEY_SHIFT && code <= SPECIAL_KEY_COMMAND;
}
} // namespace

CHardwareKeyboard::CHardwareKeyboard(CInput* input) : m_pInput(input)
{
    for (unsigned code = CInput::kFirstSpecialKey; code < CInput::kKeyCount; ++code)
        m_modifiers[code] = false;
    if (m_pInput)
        m_pInput->RegisterCallback(this);
}

CHardwareKeyboard::~CHardwareKeyboard()
{
    if (m_pInput)
        m_pInput->UnRegisterCallback(this);
}

void CHardwareKeyboard::KeyPressed(unsigned code)
{
    if (!m_bShowing)
        return;

    if (IsModifierKey(code))
    {
        m_modifiers[code] = true;
        return;
    }
    if (code == SPECIAL_KEY_BACKSPACE)
    {
        if (m_pDelegate)
            m_pDelegate->BackSpace();
        else
            LOG_ERROR("The keyboard is showing without a delegate");
        return;
    }

    std::string text;
    if (code == SPECIAL_KEY_RETURN)
        text = "\n";
    else if (code == SPECIAL_KEY_SPACE)
        text = " ";
    else if (code == 22)
        text = "^V"; // Control-V: the delegate pastes
    else if (code < CInput::kFirstSpecialKey)
    {
        try
        {
            utf8::append(static_cast<uint32_t>(code), std::back_inserter(text));
        }
        catch (const utf8::exception& e)
        {
            const std::string message = StringHelper::Format("Invalid character %s - %s", text.c_str(), e.what());
            BR_ASSERT(false, message.c_str());
            return;
        }
    }

    if (text.empty())
        return;
    if (!m_pDelegate)
    {
        LOG_ERROR("The keyboard is showing without a delegate");
        return;
    }
    m_pDelegate->KeyPressed(text, m_modifiers);
}

void CHardwareKeyboard::KeyReleased(unsigned code)
{
    if (IsModifierKey(code))
        m_modifiers[code] = false;
}

CHardwareKeyboard* CreateKeyboard(CInput* input)
{
    return new CHardwareKeyboard(input);
}
