#pragma once

#include "Framework/NewFramework/Events/Event.h"

class CBaseTower;
class CWeaponTask;

// The tower target screen's answer: the tower the player picked, or null when the pick was
// cancelled, and the task that asked for it (compared only, never followed: the task may be gone).
class CPickedTowerTargetEvent : public IEvent
{
public:
    CPickedTowerTargetEvent(CBaseTower* tower, const CWeaponTask* task) : m_pTower(tower), m_pTask(task) {}

    CBaseTower* m_pTower = nullptr;
    const CWeaponTask* m_pTask = nullptr;
};
