#include "Framework/NewFramework/Networking/LegacyMultiplayer/DisconnectHostResumeMessage.h"

namespace LegacyNet
{
CDisconnectHostResumeMessage::CDisconnectHostResumeMessage(double resumeCountdown) : m_dResumeCountdown(resumeCountdown)
{
    Add(m_sTag);
    Add(m_dResumeCountdown);
}

bool CDisconnectHostResumeMessage::Deserialize(const CNetworkMessage& source)
{
    CopyBytesFrom(source);
    return RetrieveTag(m_sTag.c_str()) && Retrieve(&m_dResumeCountdown);
}
} // namespace LegacyNet
