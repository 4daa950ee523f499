#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpecifyMatchTicketMessage.h"

namespace LegacyNet
{
CSpecifyMatchTicketMessage::CSpecifyMatchTicketMessage(unsigned int checksum, unsigned int slot, float disconnectTime,
                                                       float resumeTime, bool reconnect, const std::string& matchId)
    : m_MatchChecksum(checksum), m_PlayerSlot(slot), m_DisconnectTime(disconnectTime), m_ResumeTime(resumeTime),
      m_bReconnect(reconnect), m_MatchID(matchId)
{
    Add(m_sTag);
    Add(m_MatchChecksum);
    Add(m_PlayerSlot);
    Add(m_DisconnectTime);
    Add(m_ResumeTime);
    // The flag travels as a 32-bit number.
    Add(m_bReconnect ? 1 : 0);
    Add(m_MatchID);
}

bool CSpecifyMatchTicketMessage::Deserialize(const CNetworkMessage& source)
{
    CopyBytesFrom(source);
    int reconnect = 0;
    if (!RetrieveTag(m_sTag.c_str()) || !Retrieve(&m_MatchChecksum) || !Retrieve(&m_PlayerSlot) ||
        !Retrieve(&m_DisconnectTime) || !Retrieve(&m_ResumeTime) || !Retrieve(&reconnect) || !Retrieve(&m_MatchID))
        return false;
    m_bReconnect = reconnect != 0;
    return true;
}
} // namespace LegacyNet
