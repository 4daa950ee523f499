#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/Event.h"

// The loadout popup closed with these powers (three, in slot order; a reader takes a missing
// entry as 0).
class PowerLoadoutChanged : public IEvent
{
public:
    explicit PowerLoadoutChanged(std::vector<uint32_t> powers) : m_Powers(std::move(powers)) {}

    std::vector<uint32_t> m_Powers;
};
