#pragma once

#include <string>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"

namespace LegacyNet
{
// "DHR": the match resumes after a reconnection, once the countdown (seconds) has run.
class CDisconnectHostResumeMessage : public CNetworkMessage
{
public:
    CDisconnectHostResumeMessage() = default;
    explicit CDisconnectHostResumeMessage(double resumeCountdown);

    bool Deserialize(const CNetworkMessage& source) override;

    std::string m_sTag = "DHR";
    double m_dResumeCountdown = 0.0;
};
} // namespace LegacyNet
