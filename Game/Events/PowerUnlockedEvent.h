#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// The player unlocked a power of a category.
class PowerUnlockedEvent : public IEvent
{
public:
    PowerUnlockedEvent(uint64_t powerType, uint64_t category) : m_PowerType(powerType), m_Category(category) {}

    uint64_t m_PowerType = 0;
    uint64_t m_Category = 0;
};
