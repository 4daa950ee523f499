#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

class CBaseTower;

// A power went off in the match, for what shows it (the spectator's loadout buttons): the side
// that fired it and the side it acts on. The tower is always null.
class CPowerDisplayEvent : public IEvent
{
public:
    CPowerDisplayEvent(CBaseTower* tower, uint64_t powerType, int32_t targetSide, int32_t firingSide)
        : m_pTower(tower), m_PowerType(powerType), m_TargetSide(targetSide), m_FiringSide(firingSide)
    {
    }

    CBaseTower* m_pTower; // not owned
    uint64_t m_PowerType;
    int32_t m_TargetSide;
    int32_t m_FiringSide;
};
