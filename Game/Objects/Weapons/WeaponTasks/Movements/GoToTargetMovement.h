#pragma once

#include <vector>

#include "Game/Objects/Weapons/QuibTargetingFilter.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/WeaponTaskMovement.h"

class CQuib;
class CQuibManager;

// Flies its owner straight to where the weapon's target stood when it fired, and ends it there.
// Every hit on the way picks a new point: the nearest quib in range the owner has not hit yet, so
// a shot bounces from quib to quib until it finds none. The point does not follow the quib.
class CGoToTargetMovement : public CWeaponTaskMovement
{
public:
    CGoToTargetMovement() : CWeaponTaskMovement(eMovement_GoToTarget) {}

    CWeaponTaskMovement* Clone() const override;
    // Takes the target's position as the point; without a target the point stays.
    void OnWeaponFired(CWeaponTask* owner, CQuib* target, const CVec2& position, const CVec2& direction) override;
    void Process(const SGameTime& time) override;
    // Picks the next point from the quibs near the owner.
    void OnCollision(CQuib* quib) override;

    float m_Speed = 0.0f;           // "Speed": map units per second, not modified by the tower
    float m_NextTargetRange = 0.0f; // "NextTargetRange"
    CVec2 m_TargetPoint;
    bool m_bDestroyWhenNoTarget = false; // "DestroyWhenNoTarget"
    CQuibTargetingFilter m_Filter;       // active on the quib manager during the search
    CQuibManager* m_pQuibManager = nullptr;

private:
    CGoToTargetMovement(const CGoToTargetMovement&) = default;

    std::vector<CQuib*> m_InRange; // scratch of the search, kept so a hit does not allocate
};
