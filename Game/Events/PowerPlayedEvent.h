#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

class CBaseTower;

// A power was fired on a side: the tower it placed, its type, its seed and the side it acts on.
class CPowerPlayedEvent : public IEvent
{
public:
    CPowerPlayedEvent(CBaseTower* tower, uint64_t powerType, uint32_t seed, int32_t targetSide)
        : m_pTower(tower), m_PowerType(powerType), m_Seed(seed), m_TargetSide(targetSide)
    {
    }

    CBaseTower* m_pTower; // not owned
    uint64_t m_PowerType;
    uint32_t m_Seed;
    int32_t m_TargetSide;
};
