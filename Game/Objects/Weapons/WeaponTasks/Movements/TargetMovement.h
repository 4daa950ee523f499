#pragma once

#include <cstdint>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Types/AngleLimit.h"
#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Events/QuibUpgradedEvent.h"
#include "Game/Objects/Quibs/QuibWatcher.h"
#include "Game/Objects/Weapons/QuibTargetingFilter.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/WeaponTaskMovement.h"

class CProjectile;

// Makes its owner a homing missile: it flies at the owner's speed, turns towards a quib at a
// bounded rate, follows its locked quib through pops and upgrades, and searches by a target mode
// whenever it has none. A cut-off distance ends the flight; with ActivateCutOffFromSpotter that
// distance counts only once the missile has entered the range of the tower that spotted its
// target. Events reach it only during the side's step, on the main thread.
class CTargetMovement : public CWeaponTaskMovement,
                        public CObserver<CQuibEscapedEvent>,
                        public CObserver<CQuibUpgradedEvent>,
                        public CQuibWatcher
{
public:
    CTargetMovement() : CWeaponTaskMovement(eMovement_Target) {}

    // Every field copied; the clone listens to nothing until it is fired.
    CWeaponTaskMovement* Clone() const override;
    void OnCollision(CQuib* quib) override;
    void OnTargetLost() override;
    void OnWeaponFired(CWeaponTask* owner, CQuib* target, const CVec2& position, const CVec2& direction) override;
    void Process(const SGameTime& time) override;

    // The lock moves to the first child of a popped target, or to a quib's replacement.
    void OnWatchedQuibPopped(const CQuibPoppedEvent& event) override;
    void HandleEvent(CQuibEscapedEvent* event, bool& handled) override;
    void HandleEvent(CQuibUpgradedEvent* event, bool& handled) override;
    CQuib** GetTargetPointer() override { return &m_pTarget; }

    // The quib a search finds now, by the target mode, inside the cone; null when none.
    CQuib* FindTarget() const;
    // Not popped, not held, targetable, not underground and not already hit by the owner.
    bool TargetIsValid(const CQuib* quib) const;
    // The same for an owner already looked up (null: an owner with no hit memory).
    static bool TargetIsValid(const CQuib* quib, const CProjectile* owner);
    // The owner as a projectile, or null.
    const CProjectile* GetOwnerProjectile() const;
    // Whether a projectile owner already struck the quib.
    bool IsHitByOwner(const CQuib* quib) const;

    CQuib* m_pTarget = nullptr;                // only the fired-at quib and its successors are locked
    float m_TargetRange = 0.0f;                // "TargetRange": search radius
    float m_SeekAngle = 0.0f;                  // "SeekAngle": half-width of the cone, degrees
    float m_TurnSpeed = 0.0f;                  // "TurnSpeed": degrees per second
    float m_Speed = 0.0f;                      // "Speed": before modifiers
    CVec2 m_Direction;                         // the heading, of unit length once fired
    uint32_t m_TargetMode = 1;                 // "TargetMode": First, Last, Close or Strong choose
    float m_DistanceTravelled = 0.0f;          // -1 while counting waits for the spotter's range
    float m_CutOffDistance = -1.0f;            // "CutOffDistance": 0 or less never
    bool m_bTerminateOnNoTarget = false;       // "TerminateOnNoTarget"
    bool m_bSeekNewTarget = false;             // "SeekNewTarget": never lock the weapon's target
    bool m_bActivateCutOffFromSpotter = false; // "ActivateCutOffFromSpotter"
    CVec2 m_SpotterPosition;
    float m_SpotterRangeSquared = 0.0f;

private:
    CTargetMovement(const CTargetMovement& other);
    // Locks a quib (null: none), watched for its pop once the movement was fired with a side.
    void Lock(CQuib* quib);
    // FindTarget for the owner, inside the step that makes nearly every search.
    CQuib* SearchFrom(const CWeaponTask& owner) const;

    // The search cone of m_SeekAngle; built again whenever the angle differs from the one it was
    // built for, so it is always what a fresh construction would give.
    const CAngleLimit& GetCone() const;

    // What every search reads first lies in one cache line with the fields above it: the angle
    // the cone was built for, the owner's cast and the filter's masks up to whether they pass
    // every quib. The cone itself is read only for a quib the other tests take.
    mutable uint32_t m_ConeAngleBits = 0; // the bits of the angle m_Cone was built for (0.0f)
    // What GetOwnerProjectile casts, kept for the owner it was cast for: a task's class does not
    // change while it flies. Forgotten at each firing.
    mutable const CWeaponTask* m_pCastOwner = nullptr;
    mutable const CProjectile* m_pCastProjectile = nullptr;
    // The masks of the filter a search uses, kept for the filter they were built from: a weapon
    // definition's filter does not change while the missile flies, and building them is a good
    // part of a search. Forgotten at each firing.
    const CQuibFilterMasks& GetFilterMasks(const CQuibTargetingFilter* filter) const;
    mutable const CQuibTargetingFilter* m_pMasksFilter = nullptr;
    mutable CQuibFilterMasks m_FilterMasks{nullptr};
    mutable CAngleLimit m_Cone{0.0f};
    bool m_bHearsPops = false; // fired on a side with an event manager
    // Whether the last search found nothing: only then does the next one ask first whether any
    // target is near. Either way a search finds the same quib.
    mutable bool m_bFoundNoneLastStep = false;
};
