#pragma once

#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CBaseTower;
class CWeapon;
class CWeaponTask;

// What a tower pick is for: the asking tower and weapon, the task that waits for the answer (may
// be null), two flags, the prompt and the side whose towers may be picked.
struct STowerTargetScreenData : public IScreenData
{
    CBaseTower* tower = nullptr;
    CWeapon* weapon = nullptr;
    const CWeaponTask* task = nullptr; // compared only
    bool firstFlag = false;
    bool secondFlag = false;
    std::string prompt;
    CGameSystemPointers* sidePointers = nullptr;
};

// The player picks one tower of a side: the valid tower nearest a click within 65 units. The pick
// (or its cancellation, with no tower) goes out as a CPickedTowerTargetEvent on the side's event
// manager and the screen closes. So far without its own drawing: the HUD's input reaches it
// through PickAt and Cancel.
class CTowerTargetScreen : public CQuibsBaseScreen
{
public:
    static constexpr float kPickRadius = 65.0f;

    explicit CTowerTargetScreen(CGameSystemPointers* pointers);

    void Init(IScreenData* data) override;
    void BackButtonPressed() override;

    // The nearest valid tower within the pick radius; null when there is none.
    CBaseTower* FindTowerNear(const CVec2& point) const;
    // A click: picks the nearest valid tower and closes; a click on nothing cancels.
    void PickAt(const CVec2& point);
    void Cancel();

    const STowerTargetScreenData& GetData() const { return m_Data; }

private:
    void Answer(CBaseTower* tower);

    STowerTargetScreenData m_Data;
    bool m_bAnswered = false;
};
