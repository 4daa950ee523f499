#pragma once

#include "Framework/NewFramework/Events/Event.h"

// The local side won the match; the in-game screen shows it and decides the match.
class CWonGameEvent : public IEvent
{
public:
    enum eReason : int
    {
        OpponentLost = 0,
        OpponentDisconnected = 1,
        OpponentSurrendered = 2,
    };

    CWonGameEvent(int first, int second, int reason) : m_First(first), m_Second(second), m_Reason(reason) {}

    int m_First;
    int m_Second;
    int m_Reason;
};
