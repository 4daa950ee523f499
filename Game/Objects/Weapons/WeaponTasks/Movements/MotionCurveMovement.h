#pragma once

#include <vector>

#include "Game/Objects/Geometry/CubicBezier.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/WeaponTaskMovement.h"

// Flies its owner along a chain of Bezier curves laid out from the launch point: turned to the
// aim, scaled by its length and mirrored for a mirrored tower. A random delay may hold the owner
// first, and the tower's modifiers may grant several passes over the chain; a plain projectile
// takes a fresh id for each pass so the quibs it hit can be hit again.
class CMotionCurveMovement : public CWeaponTaskMovement
{
public:
    CMotionCurveMovement() : CWeaponTaskMovement(eMovement_MotionCurve) {}

    CWeaponTaskMovement* Clone() const override;
    void OnWeaponFired(CWeaponTask* owner, CQuib* target, const CVec2& position, const CVec2& direction) override;
    void Process(const SGameTime& time) override;
    // Mirrors every curve and the angle offset; done to a fired clone, never to the prototype.
    void SwitchHand() override;

    void AddMotionCurve(const CCubicBezier& curve) { m_Curves.push_back(curve); }
    void ClearCurves() { m_Curves.clear(); }

    std::vector<CCubicBezier> m_Curves; // offsets from the origin, flown in order
    uint32_t m_CurveIndex = 0;
    uint32_t m_LoopsDone = 0;
    float m_AngleOffset = 0.0f; // "AngleOffset", radians
    CVec2 m_Origin;
    float m_Speed = 0.0f; // "Speed": along the curve, without the tower's modifiers
    float m_DistanceOnCurve = 0.0f;
    bool m_bTerminateAtEndOfCurve = false; // "TerminateAtEndOfCurve"
    bool m_bRotateCurves = true;           // no key changes it
    bool m_bScaleCurvesByDirection = true; // "ScaleCurvesByDirection"
    float m_RandomDelay = 0.0f;            // "RandomDelay": seconds
    float m_StartDelay = 0.0f;
    float m_DelayElapsed = 0.0f;

private:
    CMotionCurveMovement(const CMotionCurveMovement&) = default;
};
