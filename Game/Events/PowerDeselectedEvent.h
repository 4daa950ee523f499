#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// A power lost the selection of a power tree.
class PowerDeselectedEvent : public IEvent
{
public:
    explicit PowerDeselectedEvent(uint64_t powerType) : m_PowerType(powerType) {}

    uint64_t m_PowerType = 0;
};
