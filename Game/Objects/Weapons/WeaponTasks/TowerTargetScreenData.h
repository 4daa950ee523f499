#pragma once

#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"

class CBaseTower;
class CGameSystemPointers;
class CWeapon;
class CWeaponTask;

// What a tower pick is for: the asking tower and weapon, the task that waits for the answer (may
// be null), whether the weapon's cooldown waits for the pick, whether a power asks, the prompt and
// the side whose towers may be picked.
struct STowerTargetScreenData : public IScreenData
{
    CBaseTower* tower = nullptr;
    CWeapon* weapon = nullptr;
    const CWeaponTask* task = nullptr; // compared only
    bool firstFlag = false;            // hold the weapon's cooldown until a tower is picked
    bool secondFlag = false;           // opened for a power
    std::string prompt;
    CGameSystemPointers* sidePointers = nullptr;
};
