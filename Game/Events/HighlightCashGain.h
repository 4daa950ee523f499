#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// Switches the cash display's highlight of money gains on or off; pulses -1 keeps it pulsing
// until it is switched off.
class CHighlightCashGain : public IEvent
{
public:
    CHighlightCashGain(bool highlight, int32_t pulses) : m_bHighlight(highlight), m_Pulses(pulses) {}

    bool m_bHighlight;
    int32_t m_Pulses;
};
