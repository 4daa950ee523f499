#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// Money for the side's player, from a collectable or a task.
class CGiveMoneyEvent : public IEvent
{
public:
    explicit CGiveMoneyEvent(uint32_t amount) : m_Amount(amount) {}

    uint32_t m_Amount;
};
