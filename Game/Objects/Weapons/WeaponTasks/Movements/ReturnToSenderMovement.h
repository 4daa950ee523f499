#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Events/QuibUpgradedEvent.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/WeaponTaskMovement.h"

// A grab: the owner flies to its quib, catches it and flies back to where it was launched,
// dragging the quib with it; there it fires the owner's cut-off children and ends. The quib is
// held from the firing on; if it pops, changes or escapes first, the owner ends at once.
class CReturnToSenderMovement : public CWeaponTaskMovement,
                                public CObserver<CQuibPoppedEvent>,
                                public CObserver<CQuibEscapedEvent>,
                                public CObserver<CQuibUpgradedEvent>
{
public:
    CReturnToSenderMovement() : CWeaponTaskMovement(eMovement_ReturnToSender) {}

    CWeaponTaskMovement* Clone() const override;
    void OnCollision(CQuib* quib) override;
    void OnTargetLost() override;
    void OnWeaponFired(CWeaponTask* owner, CQuib* target, const CVec2& position, const CVec2& direction) override;
    void Process(const SGameTime& time) override;

    using CObserver<CQuibPoppedEvent>::HandleEvent;
    using CObserver<CQuibEscapedEvent>::HandleEvent;
    using CObserver<CQuibUpgradedEvent>::HandleEvent;
    void HandleEvent(CQuibPoppedEvent* event, bool& handled) override;
    void HandleEvent(CQuibEscapedEvent* event, bool& handled) override;
    void HandleEvent(CQuibUpgradedEvent* event, bool& handled) override;
    CQuib** GetTargetPointer() override { return &m_pTarget; }

    // Marks the target as held by a task.
    void LockTarget();
    void ReturnToOrigin();
    void PullTarget(const CVec2& step);
    bool HasReachedOrigin() const;
    bool HasReachedTarget() const;
    void FireSubTasks();

    float m_Speed = 0.0f;       // "Speed": outward, without the tower's modifiers
    float m_ReturnSpeed = 0.0f; // "ReturnSpeed"
    CVec2 m_Direction;
    CVec2 m_Origin;
    bool m_bReturning = false;
    CQuib* m_pTarget = nullptr;
    bool m_bTargetShouldFaceWeapon = false; // "TargetShouldFaceWeapon": blimps only
    bool m_bHasTargetSize = false;
    bool m_bStartOnTarget = false; // "StartOnTarget"
    float m_TargetSize = 1.0f;     // "TargetSize"
    float m_CatchRadius = 10.0f;

private:
    // The observers are not copied: only a fired movement listens.
    CReturnToSenderMovement(const CReturnToSenderMovement& other);
};
