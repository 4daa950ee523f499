#pragma once

#include <cstdint>

#include "Game/Events/BasePowerEvent.h"

// A power was fired on a side: the tower it placed, its type, its seed and the side it acts on.
class CPowerPlayedEvent : public CBasePowerEvent
{
public:
    CPowerPlayedEvent(CBaseTower* tower, uint64_t powerType, uint32_t seed, int32_t targetSide)
        : CBasePowerEvent(tower, powerType, targetSide), m_Seed(seed)
    {
    }

    uint32_t m_Seed;
};
