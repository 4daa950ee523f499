#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// Lives for the side's player; a capped gift stops at the rules' health limit.
class CGiveLivesEvent : public IEvent
{
public:
    CGiveLivesEvent(bool capped, int32_t amount) : m_bCapped(capped), m_Amount(amount) {}

    bool m_bCapped;
    int32_t m_Amount;
};
