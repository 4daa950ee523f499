#include "Game/Objects/Weapons/WeaponSlot.h"

#include <memory>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/TowerRemovedManualWeaponEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Towers/BaseTower.h"

CWeaponSlot::~CWeaponSlot()
{
    RemoveWeapon();
}

void CWeaponSlot::SetWeapon(CWeapon* weapon)
{
    if (weapon == m_pWeapon.get())
        return;
    RemoveWeapon();
    m_pWeapon.reset(weapon);
}

std::unique_ptr<CWeapon> CWeaponSlot::SwapWeapon(CWeapon* weapon)
{
    std::unique_ptr<CWeapon> old = std::move(m_pWeapon);
    m_pWeapon.reset(weapon);
    return old;
}

void CWeaponSlot::RemoveWeapon()
{
    if (!m_pWeapon)
        return;
    if (m_pWeapon->m_bManuallyFired)
    {
        CBaseTower* tower = m_pWeapon->GetUserTower();
        CGameSystemPointers* pointers = tower != nullptr ? tower->GetGameSystemPointers() : nullptr;
        if (pointers != nullptr && pointers->m_pEventManager != nullptr)
            pointers->m_pEventManager->SendEvent(
                std::make_unique<CTowerRemovedManualWeaponEvent>(tower, m_pWeapon.get()));
    }
    m_pWeapon.reset();
}

void CWeaponSlot::Process(const SGameTime& time)
{
    if (m_pWeapon)
        m_pWeapon->Process(time);
}
