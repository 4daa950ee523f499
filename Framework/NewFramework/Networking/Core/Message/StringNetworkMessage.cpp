#include "Framework/NewFramework/Networking/Core/Message/StringNetworkMessage.h"

CStringNetworkMessage::CStringNetworkMessage(const std::string& tag) : m_sTag(tag)
{
    Add(m_sTag);
}

bool CStringNetworkMessage::Deserialize(const CNetworkMessage& source)
{
    CopyBytesFrom(source);
    return RetrieveTag(m_sTag.c_str());
}
