#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

class CBaseTower;

// What every announcement of a fired power carries: the tower that carried it (when there is one
// to name), the power's type and the side it acts on.
class CBasePowerEvent : public IEvent
{
public:
    CBasePowerEvent(CBaseTower* tower, uint64_t powerType, int32_t targetSide)
        : m_pTower(tower), m_PowerType(powerType), m_TargetSide(targetSide)
    {
    }

    CBaseTower* m_pTower;
    uint64_t m_PowerType;
    int32_t m_TargetSide;
};
