#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// The opponent sent a canned chat line: the pack, and the line within it.
class CCannedChatMessageEvent : public IEvent
{
public:
    CCannedChatMessageEvent(uint32_t pack, uint32_t message) : m_Pack(pack), m_Message(message) {}

    uint32_t m_Pack;
    uint32_t m_Message;
};
