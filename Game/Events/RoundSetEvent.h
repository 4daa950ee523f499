#pragma once

#include "Framework/NewFramework/Events/Event.h"

// The round was set directly (at the reset of a game): the round before the first one to be played.
class CRoundSetEvent : public IEvent
{
public:
    explicit CRoundSetEvent(int round) : m_Round(round) {}

    int m_Round;
};
