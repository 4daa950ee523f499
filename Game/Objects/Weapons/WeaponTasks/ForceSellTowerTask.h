#pragma once

#include <memory>

#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CBaseTower;
class CCompoundSprite;
class CTransitions;

// Sells the tower nearest to where it is fired, on the side it runs on, paying that side the sale
// price (or, "SellForFullRefund", what the tower cost); with a "Duration" a helicopter flies in,
// takes the tower and flies away. The local player's own side searches a small circle around the
// point; the opponent's copy of the side, which replays the pick from a point that may differ a
// little, searches the definition's wider "Range".
class CForceSellTowerTask : public CWeaponTask, public SForceSellTowerTaskKeys
{
public:
    // The local player's side searches only this close to the point.
    static constexpr float kLocalRange = 10.0f;
    enum eFlightState : int32_t
    {
        eFlight_Idle = 0,
        eFlight_In = 1,
        eFlight_Hover = 2,
        eFlight_Out = 3,
    };

    CForceSellTowerTask();
    // Copies every field; the copy makes its own helicopter when it flies.
    CForceSellTowerTask(const CForceSellTowerTask& other);
    // Deletes the flight's transition and the helicopter.
    ~CForceSellTowerTask() override;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void Process(const SGameTime& time) override;
    using CWeaponTask::Draw;
    void Draw() override;

    void SellTower(CBaseTower* tower);
    // Whether the tower may be taken: free to take, not a fire-and-vanish tower, placed, staying,
    // no other tower's child, and no "RerirAruved" above tier 3 on its first path.
    bool Qualifies(const CBaseTower* tower) const;

    int32_t m_FlightState = eFlight_Idle;
    bool m_bReport = false;
    CBaseTower* m_pChosenTower = nullptr; // a counted reference while chosen
    CVec2 m_FlightDirection;
    bool m_bSold = false;
    CVec2 m_FlightStart;
    CVec2 m_TargetPosition;
    CTransitions* m_pTransitions = nullptr; // set when the flight starts
    int m_TransitionId = 0;

private:
    bool IsSideLocal(bool& alone) const;
    void StartFlight();
    void ChooseTower(CBaseTower* tower);

    std::unique_ptr<CCompoundSprite> m_pHelicopter;
};
