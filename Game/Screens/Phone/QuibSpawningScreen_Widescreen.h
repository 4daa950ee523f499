#pragma once

#include "Game/Screens/Phone/QuibSpawningScreen_SidePanel.h"

class CSprite;
class CTextObject;

// The wide phone's quib sending panel: the side panel docked at the screen's edge, vertically
// centred and titled "Spawn Quibs". Only the HUD's quib button closes it; it blocks nothing and
// leaves touches outside it and the back key to others.
class CQuibSpawningScreen_Widescreen : public CQuibSpawningScreen_SidePanel
{
public:
    static constexpr const char* kTitleFont = "vudadure_22_black_stroke";

    explicit CQuibSpawningScreen_Widescreen(CGameSystemPointers* pointers);
    ~CQuibSpawningScreen_Widescreen() override;

    void Uninit() override;
    void InitLayout() override;

    // --- Queries ---
    CBasePositionableObject* GetContainer() const { return m_pContainer; }
    CSprite* GetBackground() const { return m_pBackground; }
    CTextObject* GetTitle() const { return m_pTitle; }
    CBasePositionableObject* GetIncomeTextContainer() const { return m_pIncomeTextContainer; }

protected:
    CBasePositionableObject* GetPanelNode() const override;
    CVec2 GetPanelSize() const override;
    SPanelNumbers NumbersWithPowers() const override { return {3, 0.35f, -62.0f, 0.0f, -8.0f, 2.0f, 53.0f, 3}; }
    SPanelNumbers NumbersWithoutPowers() const override { return {4, 0.45f, -47.0f, -0.28f, -1.0f, 4.0f, 0.0f, 3}; }

private:
    CBasePositionableObject* m_pContainer = nullptr; // child of the root node
    CSprite* m_pBackground = nullptr;                // child of the container
    CTextObject* m_pTitle = nullptr;                 // child of the container
};
