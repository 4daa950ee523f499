#pragma once

#include <cstdint>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"

namespace LegacyNet
{
// "ECHO": a latency test that the relay reflects to its sender.
class CLatencyTestMessage : public CNetworkMessage
{
public:
    CLatencyTestMessage() = default;
    CLatencyTestMessage(unsigned long long sendTime, unsigned int value1, unsigned int value2, unsigned int value3);

    // Accepts "ECHO" with the send time and the first two values; a missing third is taken as 0.
    bool Deserialize(const CNetworkMessage& source) override;

    unsigned long long m_uSendTime = 0;
    unsigned int m_uValue1 = 0;
    unsigned int m_uValue2 = 0;
    unsigned int m_uValue3 = 0;
};
} // namespace LegacyNet
