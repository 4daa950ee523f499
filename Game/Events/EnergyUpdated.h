#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// The player's energy changed; the event carries the new total.
class CEnergyUpdated : public IEvent
{
public:
    explicit CEnergyUpdated(uint64_t total) : m_uTotal(total) {}

    uint64_t m_uTotal = 0;
};
