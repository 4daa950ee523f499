#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"

namespace LegacyNet
{
// "SJRR": the relay's answer to a spectator's request to join a match.
class CSpectatorJoinRoomResponseMessage : public CNetworkMessage
{
public:
    CSpectatorJoinRoomResponseMessage() = default;
    CSpectatorJoinRoomResponseMessage(uint32_t value, bool joined, bool matchFinished, bool matchFull);

    bool Deserialize(const CNetworkMessage& source) override;

    std::string m_sTag = "SJRR";
    uint32_t m_uValue = 0; // the relay's own number; the client reads only the flags
    bool m_bJoined = false;
    bool m_bMatchFinished = false;
    bool m_bMatchFull = false;
};
} // namespace LegacyNet
