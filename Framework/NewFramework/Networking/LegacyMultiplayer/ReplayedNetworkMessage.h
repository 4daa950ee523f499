#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"
#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"

// Posted for every "RPLYD" a spectator receives: a copy of the forwarded message, the match time
// it was sent at and the index of the player who sent it (0 or 1; the receiver ignores others).
class CReplayedNetworkMessage : public IEvent
{
public:
    CReplayedNetworkMessage(const CNetworkMessage& message, float time, uint32_t playerIndex)
        : m_Message(message), m_fTime(time), m_uPlayerIndex(playerIndex)
    {
    }

    CNetworkMessage m_Message;
    float m_fTime;
    uint32_t m_uPlayerIndex;
};
