#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"

namespace LegacyNet
{
// "SJR": a spectator asks the relay to watch the match of a checksum (the CRC-32 of its id).
class CSpectatorJoinRoomMessage : public CNetworkMessage
{
public:
    CSpectatorJoinRoomMessage() = default;
    explicit CSpectatorJoinRoomMessage(uint32_t matchChecksum);

    bool Deserialize(const CNetworkMessage& source) override;

    std::string m_sTag = "SJR";
    uint32_t m_uMatchChecksum = 0;
};
} // namespace LegacyNet
