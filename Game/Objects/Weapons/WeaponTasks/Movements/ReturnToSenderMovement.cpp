#include "Game/Objects/Weapons/WeaponTasks/Movements/ReturnToSenderMovement.h"

#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

namespace
{
CVec2 ReturnToSenderUnit(const CVec2& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length != 0.0f ? CVec2(v.x / length, v.y / length) : v;
}

// The draw layer of a quib being pulled.
constexpr uint32_t kPulledQuibLayer = 4;
} // namespace

CReturnToSenderMovement::CReturnToSenderMovement(const CReturnToSenderMovement& other)
    : CWeaponTaskMovement(other), CObserver<CQuibPoppedEvent>(), CObserver<CQuibEscapedEvent>(),
      CObserver<CQuibUpgradedEvent>(), m_Speed(other.m_Speed), m_ReturnSpeed(other.m_ReturnSpeed),
      m_Direction(other.m_Direction), m_Origin(other.m_Origin), m_bReturning(other.m_bReturning),
      m_pTarget(other.m_pTarget), m_bTargetShouldFaceWeapon(other.m_bTargetShouldFaceWeapon),
      m_bHasTargetSize(other.m_bHasTargetSize), m_bStartOnTarget(other.m_bStartOnTarget),
      m_TargetSize(other.m_TargetSize), m_CatchRadius(other.m_CatchRadius)
{
}

CWeaponTaskMovement* CReturnToSenderMovement::Clone() const
{
    return new CReturnToSenderMovement(*this);
}

void CReturnToSenderMovement::OnCollision(CQuib* /*quib*/) {}

void CReturnToSenderMovement::OnWeaponFired(CWeaponTask* owner, CQuib* target, const CVec2& position,
                                            const CVec2& direction)
{
    CWeaponTaskMovement::OnWeaponFired(owner, target, position, direction);
    if (m_pOwner == nullptr)
        return;

    // The quib's fate ends the grab.
    CEventManager* events =
        m_pOwner->m_pGameSystemPointers != nullptr ? m_pOwner->m_pGameSystemPointers->m_pEventManager : nullptr;
    CObserver<CQuibPoppedEvent>::Subscribe(events);
    CObserver<CQuibEscapedEvent>::Subscribe(events);
    CObserver<CQuibUpgradedEvent>::Subscribe(events);

    // The projectile stands at its launch point already.
    m_Origin = m_pOwner->GetXY();
    m_pTarget = target;
    m_Direction = ReturnToSenderUnit(direction);
    m_pOwner->SetDirection(m_Direction);

    if (m_pTarget == nullptr)
        return;
    LockTarget();
    if (m_bStartOnTarget)
    {
        m_pOwner->SetXY(m_pTarget->GetXY());
        if (auto* projectile = dynamic_cast<CProjectile*>(m_pOwner))
            projectile->OnCollision(m_pTarget);
        // The hit may have ended the owner, or popped the quib and so ended the grab.
        if (m_pOwner != nullptr && m_pTarget != nullptr)
            ReturnToOrigin();
    }
}

void CReturnToSenderMovement::LockTarget()
{
    if (m_pTarget != nullptr)
        m_pTarget->m_bHoldMovementByTask = true;
}

void CReturnToSenderMovement::ReturnToOrigin()
{
    const CVec2& at = m_pOwner->GetXY();
    m_Direction = ReturnToSenderUnit(CVec2(m_Origin.x - at.x, m_Origin.y - at.y));
    m_bReturning = true;
    if (m_pTarget == nullptr)
        return;
    m_pTarget->m_DrawLayer = kPulledQuibLayer;
    if (m_bTargetShouldFaceWeapon && m_pTarget->GetType() >= 4096)
    {
        float degrees = std::atan2(m_Direction.y, m_Direction.x) * 180.0f / MATHS::kPi;
        if (degrees < 0.0f)
            degrees += 360.0f;
        m_pTarget->SetAngle(degrees + 90.0f);
    }
}

void CReturnToSenderMovement::Process(const SGameTime& time)
{
    if (m_pOwner == nullptr || m_pOwner->IsTerminated())
        return;

    // A quib removed without an event of its own (the side clears the owner's pointer to it) is
    // let go before it is deleted, never touched after.
    CQuib** ownerTarget = m_pOwner->GetTargetPointer();
    if (m_pTarget != nullptr && ownerTarget != nullptr && *ownerTarget != m_pTarget)
    {
        OnTargetLost();
        return;
    }

    // Nothing to grab.
    if (m_pTarget == nullptr)
    {
        m_pOwner->Terminate();
        return;
    }

    // Outward, the owner re-aims at the quib every step.
    const CVec2& at = m_pOwner->GetXY();
    if (!m_bReturning)
        m_Direction = ReturnToSenderUnit(CVec2(m_pTarget->GetXY().x - at.x, m_pTarget->GetXY().y - at.y));

    const float speed = (m_bReturning ? m_ReturnSpeed : m_Speed) * time.fDeltaTime;
    const CVec2 step(m_Direction.x * speed, m_Direction.y * speed);
    m_pOwner->SetXY(CVec2(at.x + step.x, at.y + step.y));

    // The way back drags the quib.
    if (m_bReturning)
    {
        PullTarget(step);
        if (HasReachedOrigin())
        {
            CWeaponTask* owner = m_pOwner;
            FireSubTasks();
            owner->Terminate();
        }
        return;
    }

    if (HasReachedTarget())
        ReturnToOrigin();
}

void CReturnToSenderMovement::PullTarget(const CVec2& step)
{
    if (m_pTarget == nullptr)
        return;
    const CVec2& quib = m_pTarget->GetXY();
    m_pTarget->SetXY(CVec2(quib.x + step.x, quib.y + step.y));
    const CVec2& at = m_pOwner->GetXY();
    // At or past the origin the quib lands on it exactly, whatever the last step's overshoot.
    if ((m_Origin.x - at.x) * step.x + (m_Origin.y - at.y) * step.y <= 0.0f)
        m_pTarget->SetXY(m_Origin);
}

bool CReturnToSenderMovement::HasReachedTarget() const
{
    if (m_pTarget == nullptr)
        return false;
    const CVec2 d(m_pTarget->GetXY().x - m_pOwner->GetXY().x, m_pTarget->GetXY().y - m_pOwner->GetXY().y);
    return d.x * d.x + d.y * d.y <= m_CatchRadius * m_CatchRadius || d.x * m_Direction.x + d.y * m_Direction.y <= 0.0f;
}

bool CReturnToSenderMovement::HasReachedOrigin() const
{
    const CVec2 d(m_Origin.x - m_pOwner->GetXY().x, m_Origin.y - m_pOwner->GetXY().y);
    if (m_bHasTargetSize)
        return d.x * d.x + d.y * d.y <= m_TargetSize * m_TargetSize;
    return d.x * m_Direction.x + d.y * m_Direction.y <= 0.0f;
}

void CReturnToSenderMovement::FireSubTasks()
{
    if (!m_bStartOnTarget)
        m_pOwner->OnCutOffEnd();
}

void CReturnToSenderMovement::OnTargetLost()
{
    m_pTarget = nullptr;
    if (m_pOwner != nullptr)
        m_pOwner->Terminate();
}

void CReturnToSenderMovement::HandleEvent(CQuibPoppedEvent* event, bool& /*handled*/)
{
    if (event != nullptr && event->m_pQuib != nullptr && event->m_pQuib == m_pTarget)
        OnTargetLost();
}

void CReturnToSenderMovement::HandleEvent(CQuibEscapedEvent* event, bool& /*handled*/)
{
    if (event != nullptr && event->m_pQuib != nullptr && event->m_pQuib == m_pTarget)
        OnTargetLost();
}

void CReturnToSenderMovement::HandleEvent(CQuibUpgradedEvent* event, bool& /*handled*/)
{
    if (event != nullptr && event->m_pQuib != nullptr && event->m_pQuib == m_pTarget)
        OnTargetLost();
}
