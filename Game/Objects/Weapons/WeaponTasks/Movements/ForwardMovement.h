#pragma once

#include "Game/Objects/Weapons/WeaponTasks/Movements/WeaponTaskMovement.h"

// Flies its owner in a straight line at a speed the tower's modifiers can raise, optionally
// slowing every step and bouncing off the side's map area, and ends the flight at a cut-off
// distance.
class CForwardMovement : public CWeaponTaskMovement
{
public:
    CForwardMovement() : CWeaponTaskMovement(eMovement_Forward) {}

    CWeaponTaskMovement* Clone() const override;
    void OnWeaponFired(CWeaponTask* owner, CQuib* target, const CVec2& position, const CVec2& direction) override;
    void Process(const SGameTime& time) override;

    float m_Speed = 0.0f;       // "Speed": map units per second before modifiers
    float m_SpeedDecay = 1.0f;  // "SpeedDecay": factor on the speed after every step
    float m_CutOffDistance = -1.0f; // "CutOffDistance": 0 or less never cuts off
    float m_DistanceTravelled = 0.0f;
    CVec2 m_Direction;          // "Direction": of unit length once fired
    bool m_bHasDirection = false; // the definition fixed the direction
    bool m_bKeepOnScreen = false; // "KeepOnScreen": bounce off the map area's edges
    bool m_bTerminateOnCutOffEnd = true; // "TerminateOnCutOffEnd"

private:
    CForwardMovement(const CForwardMovement&) = default;
};
