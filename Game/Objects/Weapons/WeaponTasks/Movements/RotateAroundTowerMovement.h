#pragma once

#include "Game/Objects/Weapons/WeaponTasks/Movements/WeaponTaskMovement.h"

// Keeps its owner on a circle around the tower that fired it, turning at a fixed angular speed
// (the other way round for a mirrored tower), optionally ending the owner after one full turn.
// The circle follows the tower when it moves.
class CRotateAroundTowerMovement : public CWeaponTaskMovement
{
public:
    CRotateAroundTowerMovement() : CWeaponTaskMovement(eMovement_RotateAroundTower) {}

    CWeaponTaskMovement* Clone() const override;
    void OnWeaponFired(CWeaponTask* owner, CQuib* target, const CVec2& position, const CVec2& direction) override;
    void Process(const SGameTime& time) override;

    float m_Angle = 0.0f;        // degrees
    float m_Offset = 0.0f;       // "Offset": the circle's radius
    float m_Speed = 0.0f;        // "Speed": degrees per second
    float m_InitialAngle = 0.0f; // "InitialAngle": degrees
    bool m_bTerminateOnCompletedRevolution = false;
    CVec2 m_FallbackCentre; // the firing point, circled when the weapon has no tower

private:
    CRotateAroundTowerMovement(const CRotateAroundTowerMovement&) = default;
    // Places the owner on the circle around the tower.
    void PlaceOnCircle(const CVec2& centre);
};
