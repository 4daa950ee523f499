#pragma once

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"

namespace LegacyNet
{
// "ECHR": the round trip a client measured, in milliseconds.
class CLatencyReportMessage : public CNetworkMessage
{
public:
    CLatencyReportMessage() = default;
    explicit CLatencyReportMessage(unsigned long long roundTrip);

    bool Deserialize(const CNetworkMessage& source) override;

    unsigned long long m_uRoundTrip = 0;
};
} // namespace LegacyNet
