#include "Framework/NewFramework/IO/BaseKeyboard.h"

void CBaseKeyboard::KeyPressed(const std::string& text, const std::map<unsigned int, bool>& modifiers)
{
    if (m_pDelegate)
        m_pDelegate->KeyPressed(text, modifiers);
}

void CBaseKeyboard::BackSpace()
{
    if (m_pDelegate)
        m_pDelegate->BackSpace();
}

void CBaseKeyboard::TextChanged(const char* text)
{
    if (m_pDelegate)
        m_pDelegate->TextChanged(text);
}
