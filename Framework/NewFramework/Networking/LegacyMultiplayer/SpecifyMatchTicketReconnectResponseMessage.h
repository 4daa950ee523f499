#pragma once

#include <string>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"

namespace LegacyNet
{
// "TKR": the relay's answer to a reconnect ticket.
class CSpecifyMatchTicketReconnectResponseMessage : public CNetworkMessage
{
public:
    CSpecifyMatchTicketReconnectResponseMessage() = default;
    CSpecifyMatchTicketReconnectResponseMessage(bool reconnectAccepted, bool opponentConnected);

    bool Deserialize(const CNetworkMessage& source) override;

    std::string m_sTag = "TKR";
    bool m_bReconnectAccepted = false;
    bool m_bOpponentConnected = false;
};
} // namespace LegacyNet
