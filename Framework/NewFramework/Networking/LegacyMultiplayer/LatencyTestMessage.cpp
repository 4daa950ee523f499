#include "Framework/NewFramework/Networking/LegacyMultiplayer/LatencyTestMessage.h"

namespace LegacyNet
{
CLatencyTestMessage::CLatencyTestMessage(unsigned long long sendTime, unsigned int value1, unsigned int value2,
                                         unsigned int value3)
    : m_uSendTime(sendTime), m_uValue1(value1), m_uValue2(value2), m_uValue3(value3)
{
    Add("ECHO");
    Add(sendTime);
    Add(value1);
    Add(value2);
    Add(value3);
}

bool CLatencyTestMessage::Deserialize(const CNetworkMessage& source)
{
    CopyBytesFrom(source);
    if (!RetrieveTag("ECHO"))
        return false;
    if (!Retrieve(&m_uSendTime) || !Retrieve(&m_uValue1) || !Retrieve(&m_uValue2))
        return false;
    if (!Retrieve(&m_uValue3))
        m_uValue3 = 0;
    return true;
}
} // namespace LegacyNet
