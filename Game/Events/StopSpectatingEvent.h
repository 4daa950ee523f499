#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// Watching a match ends: 0 when the spectator quits, 1 when a watched player died, 2 when one
// surrendered, 3 when a watched player's disconnect became final.
class CStopSpectatingEvent : public IEvent
{
public:
    explicit CStopSpectatingEvent(uint32_t reason) : m_Reason(reason) {}

    uint32_t m_Reason;
};
