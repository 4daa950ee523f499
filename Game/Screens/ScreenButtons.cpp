#include "Game/Screens/ScreenButtons.h"

#include "Framework/NewFramework/BaseApplication/BaseScreen.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"

CBaseButton* CScreenButtons::Add(CBaseButton* button, IButtonDelegate* listener)
{
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, listener});
    m_Buttons.push_back(button);
    return button;
}

CBaseButton* CScreenButtons::Find(const std::string& name) const
{
    for (CBaseButton* button : m_Buttons)
    {
        if (button->GetName() == name)
            return button;
    }
    return nullptr;
}

void CScreenButtons::InputAll(const SGameTime& time)
{
    for (CBaseButton* button : m_Buttons)
        button->Input(time);
}

CBaseScreen* FindRootScreen(CBaseScreen* screen, CBaseScreen* manager)
{
    if (manager != nullptr)
        return manager;
    CBaseScreen* root = screen;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    return root;
}
