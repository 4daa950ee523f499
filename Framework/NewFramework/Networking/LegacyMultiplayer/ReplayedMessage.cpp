#include "Framework/NewFramework/Networking/LegacyMultiplayer/ReplayedMessage.h"

namespace LegacyNet
{
CReplayedMessage::CReplayedMessage(float time, uint32_t playerIndex, const CNetworkMessage& inner)
    : m_fTime(time), m_uPlayerIndex(playerIndex), m_InnerMessage(inner)
{
    Add(m_sTag);
    Add(m_fTime);
    Add(m_uPlayerIndex);
    Add(static_cast<uint32_t>(inner.GetBuffer().size()));
    for (unsigned char byte : inner.GetBuffer())
        Add(byte);
}

bool CReplayedMessage::Deserialize(const CNetworkMessage& source)
{
    CopyBytesFrom(source);
    uint32_t length = 0;
    if (!RetrieveTag(m_sTag.c_str()) || !Retrieve(&m_fTime) || !Retrieve(&m_uPlayerIndex) || !Retrieve(&length))
        return false;

    // The inner bytes one at a time; a length beyond the bytes left stops at the first missing one.
    CNetworkMessage inner;
    for (uint32_t i = 0; i < length; ++i)
    {
        unsigned char byte = 0;
        if (!Retrieve(&byte))
            return false;
        inner.Add(byte);
    }
    m_InnerMessage = inner;
    return true;
}
} // namespace LegacyNet
