#pragma once

#include "Framework/NewFramework/BaseApplication/ScreenData.h"

class CBaseTower;
class CWeapon;

// What a redeploy hands the move screen: the aircraft whose ability asks, its weapon, and whether
// the screen takes over the weapon's cooldown.
struct SInGameTowerSelectionData : public IScreenData
{
    CBaseTower* tower = nullptr;
    CWeapon* weapon = nullptr;
    bool flag = false;
};
