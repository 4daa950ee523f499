#pragma once

#include "Framework/NewFramework/Events/Event.h"

// Sent by the in-game screen when a player of the live match disconnects.
class CDisconnectGameEvent : public IEvent
{
public:
    // Which player left: 0 the local one, 1 the opponent.
    int m_iPlayer = 0;
};
