#pragma once

#include "Framework/NewFramework/Events/Event.h"

class CBaseTower;
class CWeapon;

// A tower's manually fired weapon becomes an ability the player can use; sent at once.
class CTowerAddedManualWeaponEvent : public IEvent
{
public:
    CTowerAddedManualWeaponEvent(CBaseTower* tower, CWeapon* weapon) : m_pTower(tower), m_pWeapon(weapon) {}

    CBaseTower* m_pTower = nullptr;
    CWeapon* m_pWeapon = nullptr;
};
