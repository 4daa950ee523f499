#include "Game/Objects/Towers/PursuitInfo.h"

#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"

void SPursuitInfo::Init(CEventManager* events, CAircraft* owner)
{
    target = nullptr;
    aircraft = owner;
    CObserver<CQuibEscapedEvent>::Subscribe(events);
    CObserver<CQuibPoppedEvent>::Subscribe(events);
    CObserver<CQuibUpgradedEvent>::Subscribe(events);
    CObserver<CQuibMisdirectedEvent>::Subscribe(events);
}

void SPursuitInfo::Uninit(CEventManager* events)
{
    aircraft = nullptr;
    target = nullptr;
    CObserver<CQuibEscapedEvent>::Unsubscribe(events);
    CObserver<CQuibPoppedEvent>::Unsubscribe(events);
    CObserver<CQuibUpgradedEvent>::Unsubscribe(events);
    CObserver<CQuibMisdirectedEvent>::Unsubscribe(events);
}

void SPursuitInfo::HandleEvent(CQuibEscapedEvent* event, bool& /*handled*/)
{
    if (event == nullptr)
        return;
    if (event->m_pQuib == target)
        target = nullptr;
    if (aircraft == nullptr)
        return;
    // The escaped quib leaves the aircraft's weapons too, pursued or not.
    for (const auto& slot : aircraft->m_WeaponSlots)
    {
        CWeapon* weapon = slot ? slot->GetWeapon() : nullptr;
        if (weapon != nullptr && weapon->m_pTarget == event->m_pQuib)
            weapon->m_pTarget = nullptr;
    }
}

void SPursuitInfo::HandleEvent(CQuibPoppedEvent* event, bool& /*handled*/)
{
    if (event != nullptr && event->m_pQuib != nullptr && event->m_pQuib == target)
        target = event->m_pFirstChild;
}

void SPursuitInfo::HandleEvent(CQuibUpgradedEvent* event, bool& /*handled*/)
{
    if (event != nullptr && event->m_pQuib != nullptr && event->m_pQuib == target)
        target = event->m_pNewQuib;
}

void SPursuitInfo::HandleEvent(CQuibMisdirectedEvent* event, bool& /*handled*/)
{
    if (event != nullptr && event->m_pQuib != nullptr && event->m_pQuib == target)
        target = nullptr;
}
