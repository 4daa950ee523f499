#pragma once

#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CBaseTower;

// What a placement is for: the tower type's name, where the pointer is, the side that places and
// whether the tower follows the mouse until a click sets it down.
struct STowerPlacementData : public IScreenData
{
    std::string towerName;
    CVec2 pointerPosition;
    int side = 0;
    bool followMouse = false;
};

// The player places one tower of a side. The answer goes out as a CTowerPlacementDone on the
// side's event manager and the screen closes unless the player goes on placing. So far without
// its own drawing and mask test: the HUD's input reaches it through Finish and Cancel.
class CTowerPlacementScreen : public CQuibsBaseScreen
{
public:
    explicit CTowerPlacementScreen(CGameSystemPointers* pointers);

    void Init(IScreenData* data) override;
    void BackButtonPressed() override;

    // Reports the tower handled (null when none) and whether it stands; closes unless keepPlacing.
    void Finish(CBaseTower* tower, bool placed, bool keepPlacing);
    // Nothing placed; closes.
    void Cancel();

    const STowerPlacementData& GetData() const { return m_Data; }

private:
    STowerPlacementData m_Data;
    bool m_bClosed = false;
};
