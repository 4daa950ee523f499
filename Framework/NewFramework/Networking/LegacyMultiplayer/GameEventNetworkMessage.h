#pragma once

#include <string>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"

namespace LegacyNet
{
// "GE": one network event of a match, its payload's stream form carried as one text.
class CGameEventNetworkMessage : public CNetworkMessage
{
public:
    CGameEventNetworkMessage() = default;
    explicit CGameEventNetworkMessage(const std::string& payload);

    bool Deserialize(const CNetworkMessage& source) override;

    std::string m_sTag = "GE";
    std::string m_sPayload;
};
} // namespace LegacyNet
