#pragma once

#include "Game/Objects/UserInterface/TowerUpgradeButtons_Tablet.h"
#include "Game/Screens/Generic/Game/TowerUpgradeScreen.h"

// The tablet's tower menu: a strip along the bottom edge, the upgrade paths at its right end with
// their descriptions sliding up above it, and keys for buying, selling, the hand and the box.
class CTowerUpgradeScreen_Tablet : public CTowerUpgradeScreen
{
public:
    static constexpr float kPanelHeight = 65.0f;

    explicit CTowerUpgradeScreen_Tablet(CGameSystemPointers* pointers);
    ~CTowerUpgradeScreen_Tablet() override;

    CTowerUpgradeButtons_Tablet* GetPathWidget(unsigned int path) const
    {
        return static_cast<CTowerUpgradeButtons_Tablet*>(CTowerUpgradeScreen::GetPathWidget(path));
    }

protected:
    bool BuildLayout() override;
    CVec2 GetModeBoxPosition() const override;
    CVec2 GetPanelSize() const override;
};
