#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// Money for the side's player, from a collectable, a task or a weapon's bank paying out.
class CGiveMoneyEvent : public IEvent
{
public:
    explicit CGiveMoneyEvent(uint32_t amount) : m_Amount(amount) {}

    uint32_t m_Amount;
};
