#include "Framework/NewFramework/Networking/LegacyMultiplayer/LatencyReportMessage.h"

namespace LegacyNet
{
CLatencyReportMessage::CLatencyReportMessage(unsigned long long roundTrip) : m_uRoundTrip(roundTrip)
{
    Add("ECHR");
    Add(roundTrip);
}

bool CLatencyReportMessage::Deserialize(const CNetworkMessage& source)
{
    CopyBytesFrom(source);
    return RetrieveTag("ECHR") && Retrieve(&m_uRoundTrip);
}
} // namespace LegacyNet
