#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpecifyMatchTicketReconnectResponseMessage.h"

namespace LegacyNet
{
CSpecifyMatchTicketReconnectResponseMessage::CSpecifyMatchTicketReconnectResponseMessage(bool reconnectAccepted,
                                                                                         bool opponentConnected)
    : m_bReconnectAccepted(reconnectAccepted), m_bOpponentConnected(opponentConnected)
{
    Add(m_sTag);
    Add(m_bReconnectAccepted);
    Add(m_bOpponentConnected);
}

bool CSpecifyMatchTicketReconnectResponseMessage::Deserialize(const CNetworkMessage& source)
{
    CopyBytesFrom(source);
    return RetrieveTag(m_sTag.c_str()) && Retrieve(&m_bReconnectAccepted) && Retrieve(&m_bOpponentConnected);
}
} // namespace LegacyNet
