#pragma once

#include "Framework/NewFramework/Events/Event.h"

class CBaseTower;
class CWeapon;

// A manually fired weapon leaves its slot; sent at once, before the weapon is deleted, so the
// manual weapon manager can withdraw it.
class CTowerRemovedManualWeaponEvent : public IEvent
{
public:
    CTowerRemovedManualWeaponEvent(CBaseTower* tower, CWeapon* weapon) : m_pTower(tower), m_pWeapon(weapon) {}

    CBaseTower* m_pTower = nullptr;
    CWeapon* m_pWeapon = nullptr; // alive only during delivery
};
