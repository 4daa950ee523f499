#pragma once

#include "Game/Screens/Generic/Game/TowerSelectionScreen.h"

class CColouredQuad;

// The tablet's tower panel: a fixed strip in a bottom corner with the tower row above the ability
// row, one slot per tower the side brought. The rows' icons come from the panel's icon files.
class CTowerSelectionScreen_Tablet : public CTowerSelectionScreen
{
public:
    static constexpr float kPanelWidth = 216.0f;
    static constexpr float kPanelHeight = 65.0f;
    static constexpr float kRowInset = 13.0f; // the rows' right edge inside the panel's

    explicit CTowerSelectionScreen_Tablet(CGameSystemPointers* pointers);
    ~CTowerSelectionScreen_Tablet() override;

    void Uninit() override;
    void InitLayout() override;
    CDynamicScroller* CreateAbilityScroller() override;
    CDynamicScroller* CreateTowerScroller() override;

    // --- Queries ---
    CColouredQuad* GetPanel() const { return m_pPanel; }
    // The slot width: the box width × 1.3, rounded.
    float GetItemWidth() const;

private:
    // A row as both rows are built: N slots of the item width, centred 13 points inside the
    // panel's right edge, at the given height.
    CDynamicScroller* BuildRow(float y, float dragOffDegrees);

    CColouredQuad* m_pPanel = nullptr; // under the root node
};
