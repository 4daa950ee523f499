#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"

namespace LegacyNet
{
// "TKT": tells the relay which match and which side this client is, with the time a dropped
// player has to come back and the resume delay; sent again after every reconnection.
class CSpecifyMatchTicketMessage : public CNetworkMessage
{
public:
    CSpecifyMatchTicketMessage() = default;
    CSpecifyMatchTicketMessage(unsigned int checksum, unsigned int slot, float disconnectTime, float resumeTime,
                               bool reconnect, const std::string& matchId);

    bool Deserialize(const CNetworkMessage& source) override;

    std::string m_sTag = "TKT";
    unsigned int m_MatchChecksum = 0;
    unsigned int m_PlayerSlot = 0; // 0 the match's host, 1 the other player
    double m_DisconnectTime = 0.0;
    double m_ResumeTime = 0.0;
    bool m_bReconnect = false;
    std::string m_MatchID;
};
} // namespace LegacyNet
