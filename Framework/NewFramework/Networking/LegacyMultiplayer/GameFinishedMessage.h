#pragma once

#include <string>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"

namespace LegacyNet
{
// "FIN": a played match is over. Sent when a tournament match finishes and when the lobby leaves
// a match; the client waits for no answer.
class CGameFinishedMessage : public CNetworkMessage
{
public:
    // An empty message for reading: flag clear, no bytes.
    CGameFinishedMessage() = default;
    explicit CGameFinishedMessage(bool flag);

    // The tag must be "FIN", then one flag byte; any byte other than 0 reads as set.
    bool Deserialize(const CNetworkMessage& source) override;

    std::string m_sTag = "FIN";
    bool m_bFlag = false;
};
} // namespace LegacyNet
