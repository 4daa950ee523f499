#pragma once

#include <cmath>

#include "Game/Objects/Weapons/WeaponTasks/Movements/WeaponTaskMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// Flies its owner in a straight line at a speed the tower's modifiers can raise, optionally
// slowing every step and bouncing off the side's map area, and ends the flight at a cut-off
// distance.
class CForwardMovement final : public CWeaponTaskMovement
{
public:
    CForwardMovement() : CWeaponTaskMovement(eMovement_Forward) {}

    CWeaponTaskMovement* Clone() const override;
    void OnWeaponFired(CWeaponTask* owner, CQuib* target, const CVec2& position, const CVec2& direction) override;
    void Process(const SGameTime& time) override;
    // Process's step, inline for the projectile's step, which flies thousands of darts a step: the
    // bounce off the map area and the cut-off, which few steps meet, stay out of line.
    [[gnu::always_inline]] inline void Step(float dt);

    float m_Speed = 0.0f;           // "Speed": map units per second before modifiers
    float m_SpeedDecay = 1.0f;      // "SpeedDecay": factor on the speed after every step
    float m_CutOffDistance = -1.0f; // "CutOffDistance": 0 or less never cuts off
    float m_DistanceTravelled = 0.0f;
    CVec2 m_Direction;                   // "Direction": of unit length once fired
    bool m_bHasDirection = false;        // the definition fixed the direction
    bool m_bKeepOnScreen = false;        // "KeepOnScreen": bounce off the map area's edges
    bool m_bTerminateOnCutOffEnd = true; // "TerminateOnCutOffEnd"

private:
    CForwardMovement(const CForwardMovement&) = default;
    // Clamps the step's end to the side's map area, turning the direction back off each edge met.
    void KeepOnScreen(CVec2& to);
    // The cut-off distance is reached: the owner is told, and ends when the definition says so.
    void ReachCutOff();
};

inline void CForwardMovement::Step(float dt)
{
    CWeaponTask* const owner = m_pOwner;
    if (owner == nullptr || owner->IsTerminated())
        return;

    // The step at the speed in force.
    const float speed = owner->m_ModifierStack.CalculateProjectileSpeed(m_Speed);
    const CVec2 step(m_Direction.x * speed * dt, m_Direction.y * speed * dt);
    const CVec2& from = owner->GetXYInline();
    CVec2 to(from.x + step.x, from.y + step.y);
    if (m_bKeepOnScreen) [[unlikely]]
        KeepOnScreen(to);

    // The unclamped step counts towards the cut-off. Its length is taken before the owner moves,
    // so that only it, not the step, is kept across that call.
    const float stepLength = std::sqrt(step.x * step.x + step.y * step.y);
    owner->SetXY(to);
    m_DistanceTravelled += stepLength;

    // Once reached, the cut-off holds on every later step.
    if (m_CutOffDistance > 0.0f && m_DistanceTravelled >= m_CutOffDistance) [[unlikely]]
        ReachCutOff();

    m_Speed *= m_SpeedDecay;
}
