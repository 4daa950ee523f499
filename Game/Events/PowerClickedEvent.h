#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// A power's button in a power tree was pressed.
class PowerClickedEvent : public IEvent
{
public:
    explicit PowerClickedEvent(uint64_t powerType) : m_PowerType(powerType) {}

    uint64_t m_PowerType = 0;
};
