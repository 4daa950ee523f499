#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// A tip popup closed; the tip it showed, -1 for none.
class CTipScreenClosedEvent : public IEvent
{
public:
    explicit CTipScreenClosedEvent(int32_t tipId) : m_iTipID(tipId) {}

    int32_t GetTipID() const { return m_iTipID; }

private:
    int32_t m_iTipID = -1;
};
