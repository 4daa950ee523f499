#pragma once

#include "Game/Objects/Weapons/WeaponTasks/Movements/WeaponTaskMovement.h"

class IPlayerPickHost;

// Lets the player steer the owner: while the pointer is held the owner flies straight towards it,
// and once it is released it flies on to the last point and stays there. The movement reads the
// side's pointer of the step (CTowerManager::GetStepPointer), never live input: the local side
// records it from the frame's input before each step and reports each new point to the
// opponent, whose copy of the side steers by the points it is sent. While such a movement lives
// the HUD does not let touches select towers.
class CMoveToTouchMovement : public CWeaponTaskMovement
{
public:
    // The steered point never goes further right than this.
    static constexpr float kMaxTouchX = 480.0f;

    CMoveToTouchMovement();
    // Releases the HUD's block.
    ~CMoveToTouchMovement() override;

    CWeaponTaskMovement* Clone() const override;
    // Blocks tower selection on the side's HUD, when there is one.
    void OnWeaponFired(CWeaponTask* owner, CQuib* target, const CVec2& position, const CVec2& direction) override;
    void Process(const SGameTime& time) override;
    // Takes the point of a held pointer; otherwise the point stays.
    void RefreshTargetPosition();

    float m_Speed = 0.0f; // "Speed": map units per second, not modified by the tower
    CVec2 m_TargetPoint;
    IPlayerPickHost* m_pHudScreen = nullptr;

private:
    CMoveToTouchMovement(const CMoveToTouchMovement& other);

    // The local side tells the opponent where it steers.
    void ReportTargetPoint();

    CVec2 m_ReportedPoint; // the last point reported
    bool m_bReported = false;
};
