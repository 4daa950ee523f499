#pragma once

#include "Game/Screens/Phone/TowerSelectionScreen_SidePanel.h"

class CSprite;
class CTextObject;

// The wide phone's tower panel: the side panel docked at the screen's edge of the side, vertically
// centred, titled "Towers". It does not block the screens behind it and stays through placements,
// the back key and the end of the match, until the HUD removes it.
class CTowerSelectionScreen_Widescreen : public CTowerSelectionScreen_SidePanel
{
public:
    static constexpr const char* kTitleFont = "vudadure_22_black_stroke";

    explicit CTowerSelectionScreen_Widescreen(CGameSystemPointers* pointers);
    ~CTowerSelectionScreen_Widescreen() override;

    void Uninit() override;
    void InitLayout() override;

    // --- Queries ---
    CBasePositionableObject* GetContainer() const { return m_pContainer; }
    CSprite* GetPanel() const { return m_pPanel; }
    CTextObject* GetTitle() const { return m_pTitle; }

protected:
    CBasePositionableObject* GetRowParent() const override;
    float GetRowBase() const override { return 5.0f; }
    bool AlignRowsToTop() const override { return true; }
    // Like the tablet, no rows while the player plays no side.
    SRowFill GetRowFill() const override;

private:
    CBasePositionableObject* m_pContainer = nullptr; // child of the root node
    CSprite* m_pPanel = nullptr;                     // child of the container
    CTextObject* m_pTitle = nullptr;                 // child of the container
};
