#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpectatorStatsMessage.h"

namespace LegacyNet
{
CSpectatorStatsMessage::CSpectatorStatsMessage(uint32_t viewCount, uint32_t likeCount)
    : m_uViewCount(viewCount), m_uLikeCount(likeCount)
{
    Add(m_sTag);
    Add(m_uViewCount);
    Add(m_uLikeCount);
}

bool CSpectatorStatsMessage::Deserialize(const CNetworkMessage& source)
{
    CopyBytesFrom(source);
    return RetrieveTag(m_sTag.c_str()) && Retrieve(&m_uViewCount) && Retrieve(&m_uLikeCount);
}
} // namespace LegacyNet
