#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// The player's battle score changed; the event carries the new total.
class CBattleScoreUpdated : public IEvent
{
public:
    explicit CBattleScoreUpdated(uint64_t total) : m_uTotal(total) {}

    uint64_t m_uTotal = 0;
};
