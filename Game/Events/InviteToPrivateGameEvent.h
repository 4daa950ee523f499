#pragma once

#include <string>
#include <utility>

#include "Framework/NewFramework/Events/Event.h"
#include "Game/Objects/Game/GameScreenPacket.h"

// A platform answered a challenge sent from the friend challenge screen: the first id it reported
// as invited (empty when none), with the lobby's match record as it was when the challenge was
// pressed.
class CInviteToPrivateGameEvent : public IEvent
{
public:
    CInviteToPrivateGameEvent(std::string invitedID, const SMatchData& match)
        : m_sInvitedID(std::move(invitedID)), m_MatchData(match)
    {
    }

    std::string m_sInvitedID;
    SMatchData m_MatchData;
};
