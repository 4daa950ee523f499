#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameEventNetworkMessage.h"

namespace LegacyNet
{
CGameEventNetworkMessage::CGameEventNetworkMessage(const std::string& payload) : m_sPayload(payload)
{
    Add(m_sTag);
    Add(m_sPayload);
}

bool CGameEventNetworkMessage::Deserialize(const CNetworkMessage& source)
{
    CopyBytesFrom(source);
    return RetrieveTag(m_sTag.c_str()) && Retrieve(&m_sPayload);
}
} // namespace LegacyNet
