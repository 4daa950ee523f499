#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// A power became the selected one of a power tree.
class PowerSelectedEvent : public IEvent
{
public:
    explicit PowerSelectedEvent(uint64_t powerType) : m_PowerType(powerType) {}

    uint64_t m_PowerType = 0;
};
