#include "Framework/NewFramework/BaseApplication/BaseScreen.h"

void CBaseScreen::CallBaseMethod(void (CBaseScreen::*method)())
{
    for (CBaseScreen* child : m_children)
        (child->*method)();
}

void CBaseScreen::CallBackButtonPressed(void (CBaseScreen::*method)())
{
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        ((*it)->*method)();
}
