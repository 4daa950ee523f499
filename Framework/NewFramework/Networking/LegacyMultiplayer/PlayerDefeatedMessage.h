#pragma once

#include <string>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"

namespace LegacyNet
{
// "PD": a player lost. The flag is set when the message speaks of the receiving client's own
// player and clear when it speaks of the opponent; the relay echoes it to both clients.
class CPlayerDefeatedMessage : public CNetworkMessage
{
public:
    // Sent as one byte; 0 is an older form of 3 and is read like it.
    enum eReason : int
    {
        eLegacyDefeated = 0,
        eSurrendered = 2,
        eDefeated = 3,
    };

    // An empty message for reading: reason 0, flag clear, no bytes.
    CPlayerDefeatedMessage() = default;
    CPlayerDefeatedMessage(eReason reason, bool flag);

    // Any flag byte other than 0 reads as set.
    bool Deserialize(const CNetworkMessage& source) override;

    std::string m_sTag = "PD";
    int m_Reason = eLegacyDefeated;
    bool m_bFlag = false;
};
} // namespace LegacyNet
