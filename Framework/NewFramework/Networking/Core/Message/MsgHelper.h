#pragma once

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"

namespace MsgHelper
{
// One received message read as the message class T, with whether the reading succeeded (the tag
// matched and every field was there). A failed reading leaves the fields as far as they got.
template <class T> struct tDeserialized
{
    explicit tDeserialized(const CNetworkMessage& received) : m_bDeserialized(m_Message.Deserialize(received)) {}

    T m_Message;
    bool m_bDeserialized;
};
} // namespace MsgHelper
