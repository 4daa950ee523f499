#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// Money for the side's player (a weapon's bank paying out, for one).
class CGiveMoneyEvent : public IEvent
{
public:
    explicit CGiveMoneyEvent(int32_t amount) : m_Amount(amount) {}

    int32_t m_Amount;
};
