#pragma once

#include <string>

#include "Framework/NewFramework/Events/Event.h"

// Sent when another player invites the player to a private match.
class CInviteToPrivateGameEvent : public IEvent
{
public:
    std::string m_sInviter;
};
