#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// A canned chat line, the pack and the line within it: the local player's pick, or, on the
// opponent side's events, the line the opponent sent.
class CCannedChatMessageEvent : public IEvent
{
public:
    CCannedChatMessageEvent(uint32_t pack, uint32_t message) : m_Pack(pack), m_Message(message) {}

    uint32_t m_Pack;
    uint32_t m_Message;
};
