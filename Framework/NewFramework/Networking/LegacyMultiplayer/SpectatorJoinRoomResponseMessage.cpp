#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpectatorJoinRoomResponseMessage.h"

namespace LegacyNet
{
CSpectatorJoinRoomResponseMessage::CSpectatorJoinRoomResponseMessage(uint32_t value, bool joined, bool matchFinished,
                                                                     bool matchFull)
    : m_uValue(value), m_bJoined(joined), m_bMatchFinished(matchFinished), m_bMatchFull(matchFull)
{
    Add(m_sTag);
    Add(m_uValue);
    Add(m_bJoined);
    Add(m_bMatchFinished);
    Add(m_bMatchFull);
}

bool CSpectatorJoinRoomResponseMessage::Deserialize(const CNetworkMessage& source)
{
    CopyBytesFrom(source);
    return RetrieveTag(m_sTag.c_str()) && Retrieve(&m_uValue) && Retrieve(&m_bJoined) && Retrieve(&m_bMatchFinished) &&
           Retrieve(&m_bMatchFull);
}
} // namespace LegacyNet
