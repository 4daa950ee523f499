#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoSubScreen.h"
#include "Framework/NewFramework/BaseApplication/ScreenDataReceiver.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CBaseButton;
class CUIList;
struct IScreenData;
struct SRect;

namespace NGuild
{
struct SGuildInfo;
} // namespace NGuild

// A clan sub-screen drawn in the hub's content box: its own root under the hub's overlays, its list
// (if any) taking input after the buttons, presses handed to HandleButton, and its pop groups popped
// out when the hub hides it.
class CGuildHubSubScreen : public CQuibsBaseScreen,
                           public CGuildInfoSubScreen,
                           public CScreenDataReceiver<SGuildInfoSubScreenData>
{
public:
    CGuildHubSubScreen(const std::string& name, CGameSystemPointers* pointers);
    ~CGuildHubSubScreen() override;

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

    // --- Set-up and clean-up shared by the sub-screens ---
    // The start of every sub-screen's Init: the base screens' init, then the hub's record, nodes and
    // overlays taken. False (asserted) when the data is not the hub's or holds no record.
    bool InitFromHub(IScreenData* data);
    // The hub's content box (area 10), or a 100-point square without one.
    SRect ContentRegion() const;
    // The scene's root, made anew.
    void CreateRoot();
    // A popping group of the mode under the root.
    CExplodedPoppingObject* AddGroup(CExplodedPoppingObject::ePoppingMode mode);
    // A clan row list under the root, centred both ways.
    CUIList* AddRowList();
    // Fits the list to the hub's player box, when there is one.
    void FitListToPlayerBox(CUIList* list);
    // The start of every sub-screen's Process: the base screen's, then the root, kept at the hub's
    // height, processed. False while there is no root.
    bool ProcessScene(const SGameTime& time);
    // The end of every sub-screen's Uninit: the base screen's, then the scene deleted.
    void UninitScene();

    NGuild::SGuildInfo* m_pGuildInfo = nullptr;       // the hub's record
    CBasePositionableObject* m_pHubRoot = nullptr;    // the hub's
    CBasePositionableObject* m_pPlayerBox = nullptr;  // the hub's content box
    CBasePositionableObject* m_pStripInset = nullptr; // the hub's strip under it
    std::unique_ptr<CBasePositionableObject> m_pRoot;
    std::vector<CBasePositionableObject*> m_vOverlayObjects; // the hub's, drawn over the root
};
