#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"

namespace LegacyNet
{
// "RPLYD": one relay message of a player, as that player sent it, forwarded to a spectator with
// its match time and the player's index.
class CReplayedMessage : public CNetworkMessage
{
public:
    CReplayedMessage() = default;
    CReplayedMessage(float time, uint32_t playerIndex, const CNetworkMessage& inner);

    // Any shortfall, in the header or in the inner bytes the length announces, fails it whole.
    bool Deserialize(const CNetworkMessage& source) override;

    std::string m_sTag = "RPLYD";
    float m_fTime = 0.0f;
    uint32_t m_uPlayerIndex = 0;
    CNetworkMessage m_InnerMessage;
};
} // namespace LegacyNet
