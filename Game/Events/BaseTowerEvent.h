#pragma once

#include "Framework/NewFramework/Events/Event.h"

class CBaseTower;

// The base of the tower manager's events: the tower they are about.
class CBaseTowerEvent : public IEvent
{
public:
    explicit CBaseTowerEvent(CBaseTower* tower) : m_pTower(tower) {}

    CBaseTower* m_pTower;
};
