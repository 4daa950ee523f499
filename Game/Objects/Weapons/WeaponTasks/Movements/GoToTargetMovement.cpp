#include "Game/Objects/Weapons/WeaponTasks/Movements/GoToTargetMovement.h"

#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

namespace
{
// Within this squared distance the owner has arrived.
constexpr float kArrivedSquared = 0.001f;
// Larger than any squared distance on the map.
constexpr float kFarAway = 1e37f;
} // namespace

CWeaponTaskMovement* CGoToTargetMovement::Clone() const
{
    auto* clone = new CGoToTargetMovement(*this);
    clone->m_InRange.clear();
    return clone;
}

void CGoToTargetMovement::OnWeaponFired(CWeaponTask* owner, CQuib* target, const CVec2& position,
                                        const CVec2& direction)
{
    CWeaponTaskMovement::OnWeaponFired(owner, target, position, direction);
    if (target == nullptr || m_pOwner == nullptr)
        return;
    CGameSystemPointers* pointers = m_pOwner->m_pGameSystemPointers;
    m_pQuibManager = pointers != nullptr ? pointers->m_pQuibManager : nullptr;
    m_TargetPoint = target->GetXY();
}

void CGoToTargetMovement::Process(const SGameTime& time)
{
    if (m_pOwner == nullptr)
        return;
    if (m_pOwner->IsTerminated())
    {
        m_pOwner = nullptr;
        return;
    }

    // Arrived: the cut-off, then the end.
    const CVec2 from = m_pOwner->GetXY();
    CVec2 delta = m_TargetPoint - from;
    const float squared = delta.x * delta.x + delta.y * delta.y;
    if (squared <= kArrivedSquared)
    {
        m_pOwner->OnCutOffEnd();
        m_pOwner->Terminate();
        return;
    }

    // A step along the way, never past the point.
    const float length = std::sqrt(squared);
    delta = CVec2(delta.x / length, delta.y / length);
    CVec2 to(from.x + delta.x * m_Speed * time.fDeltaTime, from.y + delta.y * m_Speed * time.fDeltaTime);
    const CVec2 left = m_TargetPoint - to;
    if (left.x * delta.x + left.y * delta.y < 0.0f)
        to = m_TargetPoint;

    // The direction stays as fired.
    m_pOwner->SetXY(to);
}

void CGoToTargetMovement::OnCollision(CQuib* quib)
{
    if (quib == nullptr || m_pOwner == nullptr || m_pOwner->IsTerminated() || m_pQuibManager == nullptr)
        return;

    // The quibs in range, through our own filter.
    const CVec2 from = m_pOwner->GetXY();
    const CQuibTargetingFilter* own = m_pQuibManager->m_pCurrentFilter;
    m_pQuibManager->m_pCurrentFilter = &m_Filter;
    m_InRange.clear();
    m_pQuibManager->GetQuibsInRange(m_InRange, from, m_NextTargetRange);

    // The nearest one not yet hit; the first of equals wins.
    const auto* projectile = dynamic_cast<const CProjectile*>(m_pOwner);
    CQuib* best = nullptr;
    float bestSquared = kFarAway;
    for (CQuib* candidate : m_InRange)
    {
        if (candidate->IsPopped() || candidate->m_bHoldMovementByTask || !candidate->IsTargetable() ||
            candidate->IsUnderground())
            continue;
        if (projectile != nullptr && candidate->CheckHit(projectile))
            continue;
        const CVec2 offset = candidate->GetXY() - from;
        const float squared = offset.x * offset.x + offset.y * offset.y;
        if (squared < bestSquared)
        {
            bestSquared = squared;
            best = candidate;
        }
    }

    m_pQuibManager->m_pCurrentFilter = own;

    if (best != nullptr)
        m_TargetPoint = best->GetXY();
    else if (m_bDestroyWhenNoTarget)
        m_pOwner->Terminate();
}
