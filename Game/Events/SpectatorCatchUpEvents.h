#pragma once

#include "Framework/NewFramework/Events/Event.h"

// A watched live match fell behind its streams and is played faster (or waits) to catch up.
class CSpectatorCatchingUpEvent : public IEvent
{
public:
    explicit CSpectatorCatchingUpEvent(bool catchingUp) : m_bCatchingUp(catchingUp) {}
    bool m_bCatchingUp;
};

// The watched match is back at its normal distance behind the streams.
class CSpectatorCaughtUpEvent : public IEvent
{
};
