#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/Screens/Generic/Game/GameHudScreen.h"

class CColouredButton;
class CSprite;
class CTextObject;
struct SSpriteInfo;

// The in-match HUD in the tablet layout, which the desktop uses. The tower selection and the send
// (or income-boost) screens open once beside the map and stay; the HUD adds the lower art, a top
// bar with the round text and the power buttons (also on the keys 5, 6 and 7), and a bottom panel
// with the clock, the cash display, the rules button and the quit button.
class CGameHudScreen_Tablet : public CGameHudScreen
{
public:
    explicit CGameHudScreen_Tablet(CGameSystemPointers* pointers);
    ~CGameHudScreen_Tablet() override;

    // The base HUD, then the selection and send screens of matches without cards.
    void Init(IScreenData* data) override;
    void InitLayout(const std::vector<std::string>& powers) override;
    void Input(const SGameTime& time) override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void DisableQuitButton() override;
    bool IsTablet() const override { return true; }

    CColouredButton* GetQuitButton() const { return m_pQuitButton; }
    CSprite* GetQuitFlag() const { return m_pQuitFlag; }
    CTextObject* GetQuitLabel() const { return m_pQuitLabel; }
    // The top bar's sprite: "blue_tablet_hud" with powers, "blue_hud_bg" without.
    CSprite* GetTopBar() const { return m_pTopBar; }
    CBasePositionableObject* GetTopNode() const { return m_pTopNode; }
    CBasePositionableObject* GetBottomPanel() const { return m_pBottomPanel; }
    CSprite* GetBottomPanelSprite() const { return m_pBottomPanelSprite; }

private:
    // Sizes the quit button to its label once the label has a height.
    void FitQuitButtonToLabel();

    CColouredButton* m_pQuitButton = nullptr;
    CTextObject* m_pQuitLabel = nullptr; // the button's child
    CSprite* m_pQuitFlag = nullptr;      // child of the label, beside its first letter
    std::unique_ptr<SSpriteInfo> m_pMirroredLowerArt;
    CSprite* m_pTopBar = nullptr;
    CBasePositionableObject* m_pTopNode = nullptr;
    CBasePositionableObject* m_pBottomPanel = nullptr;
    CSprite* m_pBottomPanelSprite = nullptr; // the panel's art, a child of the bottom panel
};
