#pragma once

#include "Framework/NewFramework/Events/Event.h"

// A watched player's connection broke (the match pauses for it).
class CPlayerDisconnectedEvent : public IEvent
{
public:
    explicit CPlayerDisconnectedEvent(int side) : m_Side(side) {}
    int m_Side;
};

// A watched player is back.
class CPlayerReconnectedEvent : public IEvent
{
public:
    explicit CPlayerReconnectedEvent(int side) : m_Side(side) {}
    int m_Side;
};

// The match resumes after a countdown; the value belongs to the sender and is read while it runs
// down.
class CShowCountdownEvent : public IEvent
{
public:
    explicit CShowCountdownEvent(float* countdown) : m_pCountdown(countdown) {}
    float* m_pCountdown;
};
