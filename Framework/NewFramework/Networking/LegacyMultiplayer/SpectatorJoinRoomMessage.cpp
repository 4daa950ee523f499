#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpectatorJoinRoomMessage.h"

namespace LegacyNet
{
CSpectatorJoinRoomMessage::CSpectatorJoinRoomMessage(uint32_t matchChecksum) : m_uMatchChecksum(matchChecksum)
{
    Add(m_sTag);
    Add(m_uMatchChecksum);
}

bool CSpectatorJoinRoomMessage::Deserialize(const CNetworkMessage& source)
{
    CopyBytesFrom(source);
    return RetrieveTag(m_sTag.c_str()) && Retrieve(&m_uMatchChecksum);
}
} // namespace LegacyNet
