#pragma once

#include "Framework/NewFramework/Events/Event.h"

// A round of the side started.
class CRoundStartedEvent : public IEvent
{
public:
    explicit CRoundStartedEvent(int round) : m_Round(round) {}

    int m_Round;
};
