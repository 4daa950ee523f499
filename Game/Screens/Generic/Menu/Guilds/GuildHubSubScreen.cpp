#include "Game/Screens/Generic/Menu/Guilds/GuildHubSubScreen.h"

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"

CGuildHubSubScreen::CGuildHubSubScreen(const std::string& name, CGameSystemPointers* pointers)
    : CQuibsBaseScreen(name, pointers)
{
}

void CGuildHubSubScreen::Input(const SGameTime& time)
{
    InputAll(time);
    if (CUIList* list = GetList(); list != nullptr)
        list->Input(time, true);
}

void CGuildHubSubScreen::Draw()
{
    if (m_pRoot != nullptr)
        m_pRoot->Draw(true);
    for (CBasePositionableObject* object : m_vOverlayObjects)
    {
        if (object != nullptr)
            object->Draw(true);
    }
}

void CGuildHubSubScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    HandleButton(button);
}

void CGuildHubSubScreen::HideSubScreen()
{
    for (CExplodedPoppingObject* group : HideGroups())
    {
        if (group != nullptr)
            group->PopOut(0.0f);
    }
}
