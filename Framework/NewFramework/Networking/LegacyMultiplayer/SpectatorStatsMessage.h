#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"

namespace LegacyNet
{
// "SSM": the watched match's spectator counters.
class CSpectatorStatsMessage : public CNetworkMessage
{
public:
    CSpectatorStatsMessage() = default;
    CSpectatorStatsMessage(uint32_t viewCount, uint32_t likeCount);

    bool Deserialize(const CNetworkMessage& source) override;

    std::string m_sTag = "SSM";
    uint32_t m_uViewCount = 0;
    uint32_t m_uLikeCount = 0;
};
} // namespace LegacyNet
