#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// The player's medallions changed; the event carries the new total.
class CMedallionsUpdated : public IEvent
{
public:
    explicit CMedallionsUpdated(uint64_t total) : m_uTotal(total) {}

    uint64_t m_uTotal = 0;
};
