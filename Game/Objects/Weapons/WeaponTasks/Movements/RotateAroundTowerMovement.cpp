#include "Game/Objects/Weapons/WeaponTasks/Movements/RotateAroundTowerMovement.h"

#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

CWeaponTaskMovement* CRotateAroundTowerMovement::Clone() const
{
    return new CRotateAroundTowerMovement(*this);
}

void CRotateAroundTowerMovement::PlaceOnCircle(const CVec2& centre)
{
    const float radians = m_Angle * MATHS::kPi / 180.0f;
    m_pOwner->SetXY(CVec2(centre.x + std::cos(radians) * m_Offset, centre.y + std::sin(radians) * m_Offset));
}

void CRotateAroundTowerMovement::OnWeaponFired(CWeaponTask* owner, CQuib* target, const CVec2& position,
                                               const CVec2& direction)
{
    CWeaponTaskMovement::OnWeaponFired(owner, target, position, direction);
    if (m_pOwner == nullptr)
        return;
    // A mirrored tower starts a full turn up and turns downward. A weapon without a tower
    // circles unmirrored, around where it was fired.
    CWeapon* weapon = m_pOwner->GetWeapon();
    CBaseTower* tower = weapon != nullptr ? weapon->GetUserTower() : nullptr;
    m_Angle = m_InitialAngle + (tower != nullptr && tower->m_bHandSwitched ? 360.0f : 0.0f);
    m_FallbackCentre = position;
    if (weapon != nullptr)
        PlaceOnCircle(tower != nullptr ? tower->GetXY() : position);
}

void CRotateAroundTowerMovement::Process(const SGameTime& time)
{
    if (m_pOwner == nullptr)
        return;
    if (m_pOwner->IsTerminated())
    {
        m_pOwner = nullptr;
        return;
    }

    // Without its weapon the owner has nothing to circle.
    CWeapon* weapon = m_pOwner->GetWeapon();
    if (weapon == nullptr)
    {
        CWeaponTask* owner = m_pOwner;
        owner->OnCutOffEnd();
        owner->Terminate();
        return;
    }
    CBaseTower* tower = weapon->GetUserTower();
    const bool mirrored = tower != nullptr && tower->m_bHandSwitched;

    m_Angle += (mirrored ? -m_Speed : m_Speed) * time.fDeltaTime;
    PlaceOnCircle(tower != nullptr ? tower->GetXY() : m_FallbackCentre);

    // One turn either way ends it, without a cut-off.
    if (m_bTerminateOnCompletedRevolution && (m_Angle < m_InitialAngle || m_Angle >= m_InitialAngle + 360.0f))
        m_pOwner->Terminate();
}
