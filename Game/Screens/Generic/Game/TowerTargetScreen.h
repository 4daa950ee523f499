#pragma once

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/DisableUIFeatureEvent.h"
#include "Game/Objects/Weapons/WeaponTasks/TowerTargetScreenData.h"
#include "Game/Screens/Generic/Game/TargetingOverlayScreen.h"

class CBaseTower;
class CTextObject;
class CWeapon;
class CWeaponTask;
struct STowerTargetScreenData;

// The player picks one tower of a side: a tap picks the valid tower nearest it, strictly within
// 65 points, and a tap on nothing cancels. The answer goes out at once as a
// CPickedTowerTargetEvent on the side's event manager and the screen closes. The end of the match
// closes it without an answer.
class CTowerTargetScreen : public CTargetingOverlayScreen,
                           public CObserver<CDisableUIFeatureEvent>,
                           public CScreenDataReceiver<STowerTargetScreenData>
{
public:
    static constexpr float kPickRadius = 65.0f;

    explicit CTowerTargetScreen(CGameSystemPointers* pointers);
    ~CTowerTargetScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Input(const SGameTime& time) override;
    void Process(const SGameTime& time) override;
    void Draw() override;
    void BackButtonPressed() override;
    using CTargetingOverlayScreen::HandleEvent;
    void HandleEvent(CDisableUIFeatureEvent* event, bool& handled) override;

    // The side's towers within the radius of the point, aircraft left out, in the manager's order.
    void GetValidTowers(std::vector<CBaseTower*>& out, CVec2 point, float radius) const;
    // The nearest valid tower strictly within the pick radius; null when there is none.
    CBaseTower* FindTowerNear(const CVec2& point) const;
    // A tap: picks the nearest valid tower and closes; a tap on nothing cancels.
    void PickAt(const CVec2& point);
    void Cancel();

    const STowerTargetScreenData& GetData() const { return m_Data; }
    bool IsAnswered() const { return m_bAnswered; }
    CBaseTower* GetPickedTower() const { return m_pPicked; }
    CTextObject* GetPrompt() const { return m_pPrompt; }

private:
    bool IsForPower() const;
    void Answer(CBaseTower* tower);
    // Closes without an answer.
    void Dismiss();
    void EndTargeting() override;

    STowerTargetScreenData m_Data;
    CTextObject* m_pPrompt = nullptr; // owned
    CBaseTower* m_pPicked = nullptr;
    bool m_bAnswered = false;
    bool m_bCooldownHeld = false;
};
