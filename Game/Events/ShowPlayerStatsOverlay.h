#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// Shows or hides the currency overlay, with the counters it shows.
class CShowPlayerStatsOverlay : public IEvent
{
public:
    CShowPlayerStatsOverlay(bool show, uint32_t medallionCounter, uint32_t energyCounter)
        : m_bShow(show), m_uMedallionCounter(medallionCounter), m_uEnergyCounter(energyCounter)
    {
    }

    bool m_bShow = false;
    uint32_t m_uMedallionCounter = 0;
    uint32_t m_uEnergyCounter = 0;
};
