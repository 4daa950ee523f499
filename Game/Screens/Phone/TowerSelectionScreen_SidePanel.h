#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Screens/Generic/Game/TowerSelectionScreen.h"
#include "Game/Screens/Phone/SidePanelPowers.h"

class CPowerButton;

// What the phone's two tower panels share: a side panel with a vertical tower row and a vertical
// ability row side by side, each two points inside one long edge of the panel, and up to three
// power buttons. The layouts say where the panel stands and when it closes.
class CTowerSelectionScreen_SidePanel : public CTowerSelectionScreen
{
public:
    // A row item is this many box heights tall.
    static constexpr float kItemHeightFactor = 1.35f;
    // A tower's ability buttons stand this many box heights apart, one under the other.
    static constexpr float kAbilitySpacing = 1.45f;

    explicit CTowerSelectionScreen_SidePanel(CGameSystemPointers* pointers);
    ~CTowerSelectionScreen_SidePanel() override;

    void Uninit() override;
    // The rows and ability buttons, then the power buttons.
    void Input(const SGameTime& time) override;
    CDynamicScroller* CreateTowerScroller() override;
    CDynamicScroller* CreateAbilityScroller() override;
    // While the tutorial names a button, drags off the rows start nothing.
    void ScrollerDraggedOffItem(CDynamicScroller* scroller, int item) override;

    // The first power button of the category, or null (the tutorial asks for category 3).
    CPowerButton* GetPowerButtonForCategory(uint64_t category) const;
    const std::vector<CPowerButton*>& GetPowerButtons() const { return m_Powers.GetButtons(); }
    // The height of a row item: the box height × 1.35, rounded.
    float GetItemHeight() const;

    // Written by the tutorial overlay: when not empty, only the power button of this name takes
    // input (unless a tower type is restricted), and drags off the rows do nothing.
    std::string m_sTutorialButtonFilter;

protected:
    // The node the rows and power buttons hang on, with the half width they are placed by.
    virtual CBasePositionableObject* GetRowParent() const = 0;
    // The rows' top edge lies at this height less three item heights.
    virtual float GetRowBase() const = 0;
    virtual bool AlignRowsToTop() const { return false; }
    virtual SRowFill GetRowFill() const;
    // The power buttons in the three slots of the layout's table for the side.
    void BuildPowerButtons(const std::vector<CVec2>& slots);
    // The HUD the panel stands over, and its art's image index and championship flag.
    CGameHudScreen* m_pHud = nullptr;

private:
    CDynamicScroller* BuildRow(bool towerRow);

    CSidePanelPowers m_Powers;
};
