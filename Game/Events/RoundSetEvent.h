#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// The round was set directly (at the reset of a game): the round before the first one to be played.
class CRoundSetEvent : public IEvent
{
public:
    explicit CRoundSetEvent(int round, int32_t extra = 0) : m_Round(round), m_Extra(extra) {}

    int m_Round;
    int32_t m_Extra; // always 0 when the round manager sends it
};
