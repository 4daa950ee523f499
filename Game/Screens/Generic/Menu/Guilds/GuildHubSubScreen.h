#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoSubScreen.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CBaseButton;
class CExplodedPoppingObject;
class CUIList;

// A clan sub-screen drawn in the hub's content box: its own root under the hub's overlays, its list
// (if any) taking input after the buttons, presses handed to HandleButton, and its pop groups popped
// out when the hub hides it.
class CGuildHubSubScreen : public CQuibsBaseScreen, public CGuildInfoSubScreen
{
public:
    CGuildHubSubScreen(const std::string& name, CGameSystemPointers* pointers);

    void Input(const SGameTime& time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HideSubScreen() override;

    virtual void HandleButton(CBaseButton* /*button*/) {}
    // The list that scrolls under the player's finger; none by default.
    virtual CUIList* GetList() const { return nullptr; }

protected:
    // The groups HideSubScreen pops out (a null one is passed over).
    virtual std::vector<CExplodedPoppingObject*> HideGroups() const { return {}; }

    std::unique_ptr<CBasePositionableObject> m_pRoot;
    std::vector<CBasePositionableObject*> m_vOverlayObjects; // the hub's, drawn over the root
};
