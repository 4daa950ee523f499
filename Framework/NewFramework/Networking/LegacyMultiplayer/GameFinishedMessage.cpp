#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameFinishedMessage.h"

namespace LegacyNet
{
CGameFinishedMessage::CGameFinishedMessage(bool flag) : m_bFlag(flag)
{
    Add(m_sTag);
    Add(m_bFlag);
}

bool CGameFinishedMessage::Deserialize(const CNetworkMessage& source)
{
    CopyBytesFrom(source);
    if (!RetrieveTag(m_sTag.c_str()))
        return false;
    bool flag = false;
    if (!Retrieve(&flag))
        return false;
    m_bFlag = flag;
    return true;
}
} // namespace LegacyNet
