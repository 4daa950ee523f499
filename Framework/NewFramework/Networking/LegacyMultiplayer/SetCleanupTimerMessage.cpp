#include "Framework/NewFramework/Networking/LegacyMultiplayer/SetCleanupTimerMessage.h"

namespace LegacyNet
{
CSetCleanupTimerMessage::CSetCleanupTimerMessage(float seconds) : m_fSeconds(seconds)
{
    Add(m_sTag);
    Add(m_fSeconds);
}

bool CSetCleanupTimerMessage::Deserialize(const CNetworkMessage& source)
{
    CopyBytesFrom(source);
    return RetrieveTag(m_sTag.c_str()) && Retrieve(&m_fSeconds);
}
} // namespace LegacyNet
