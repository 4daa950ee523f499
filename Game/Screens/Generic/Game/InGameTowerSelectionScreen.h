#pragma once

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CBaseTower;
class CWeapon;

// What a redeploy hands the tower selection screen: the asking tower and weapon, and a flag.
struct SInGameTowerSelectionData : public IScreenData
{
    CBaseTower* tower = nullptr;
    CWeapon* weapon = nullptr;
    bool flag = false;
};

// Where the player will pick one of their towers and drag it to a new place. So far it holds what
// it was opened with and closes on the back key; the move itself is not built yet.
class CInGameTowerSelectionScreen : public CQuibsBaseScreen
{
public:
    explicit CInGameTowerSelectionScreen(CGameSystemPointers* pointers);

    void Init(IScreenData* data) override;
    void BackButtonPressed() override;

    const SInGameTowerSelectionData& GetData() const { return m_Data; }

private:
    SInGameTowerSelectionData m_Data;
};
