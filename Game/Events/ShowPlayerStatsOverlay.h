#pragma once

#include <cstdint>
#include <limits>

#include "Framework/NewFramework/Events/Event.h"

// Brings the currency overlay in (show) or sends it away, with the amounts its medallion and
// energy counters add to the player's totals (amounts held back and not booked yet, such as the
// energy a lobby holds for its entry). Senders that have wider or signed amounts go through
// ClampCounter: the fields stay 32-bit, and a larger amount shows as the largest, never wrapped.
class CShowPlayerStatsOverlay : public IEvent
{
public:
    CShowPlayerStatsOverlay(bool show, uint32_t medallionCounter, uint32_t energyCounter)
        : m_bShow(show), m_uMedallionCounter(medallionCounter), m_uEnergyCounter(energyCounter)
    {
    }

    // The amount as a counter field: negative amounts count as none, larger ones as the largest.
    static uint32_t ClampCounter(int64_t amount)
    {
        if (amount <= 0)
            return 0;
        constexpr int64_t largest = std::numeric_limits<uint32_t>::max();
        return static_cast<uint32_t>(amount > largest ? largest : amount);
    }

    bool m_bShow = false;
    uint32_t m_uMedallionCounter = 0;
    uint32_t m_uEnergyCounter = 0;
};
