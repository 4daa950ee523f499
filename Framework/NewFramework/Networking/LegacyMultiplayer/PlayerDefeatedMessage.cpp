#include "Framework/NewFramework/Networking/LegacyMultiplayer/PlayerDefeatedMessage.h"

namespace LegacyNet
{
CPlayerDefeatedMessage::CPlayerDefeatedMessage(eReason reason, bool flag) : m_Reason(reason), m_bFlag(flag)
{
    Add(m_sTag);
    Add(static_cast<unsigned char>(m_Reason & 0xFF));
    Add(m_bFlag);
}

bool CPlayerDefeatedMessage::Deserialize(const CNetworkMessage& source)
{
    CopyBytesFrom(source);
    if (!RetrieveTag(m_sTag.c_str()))
        return false;
    unsigned char reason = 0;
    bool flag = false;
    if (!Retrieve(&reason) || !Retrieve(&flag))
        return false;
    m_Reason = reason;
    m_bFlag = flag;
    return true;
}
} // namespace LegacyNet
