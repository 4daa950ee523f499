#include "Game/Objects/Weapons/WeaponTasks/Movements/WeaponTaskMovement.h"

void CWeaponTaskMovement::OnCollision(CQuib* /*quib*/) {}

void CWeaponTaskMovement::OnTargetLost() {}

void CWeaponTaskMovement::OnWeaponFired(CWeaponTask* owner, CQuib* /*target*/, const CVec2& /*position*/,
                                        const CVec2& /*direction*/)
{
    m_pOwner = owner;
}

void CWeaponTaskMovement::Process(const SGameTime& /*time*/) {}

void CWeaponTaskMovement::SwitchHand() {}
