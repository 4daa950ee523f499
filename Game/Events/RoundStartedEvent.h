#pragma once

#include "Framework/NewFramework/Events/Event.h"

// A round of the side started.
class CRoundStartedEvent : public IEvent
{
public:
    explicit CRoundStartedEvent(int round, float duration = 0.0f) : m_Round(round), m_Duration(duration) {}

    int m_Round;
    float m_Duration; // seconds until the round's last wave has spawned
};
