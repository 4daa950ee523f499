#pragma once

#include <cstdint>

#include "Game/Events/BasePowerEvent.h"

// A power was fired: what the in-game screen shows of it. It names no tower.
class CPowerDisplayEvent : public CBasePowerEvent
{
public:
    CPowerDisplayEvent(uint64_t powerType, int32_t targetSide, int32_t firingSide)
        : CBasePowerEvent(nullptr, powerType, targetSide), m_FiringSide(firingSide)
    {
    }

    int32_t m_FiringSide;
};
