#pragma once

#include <string>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"

namespace LegacyNet
{
// "SCT": asks the relay how long to keep the match's room once the players are gone.
class CSetCleanupTimerMessage : public CNetworkMessage
{
public:
    CSetCleanupTimerMessage() = default;
    explicit CSetCleanupTimerMessage(float seconds);

    bool Deserialize(const CNetworkMessage& source) override;

    std::string m_sTag = "SCT";
    float m_fSeconds = 0.0f;
};
} // namespace LegacyNet
