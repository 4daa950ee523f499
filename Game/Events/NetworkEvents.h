#pragma once

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"

class CEventManager;

namespace LegacyNet
{
// The periodic status tick of a match ("GT"), merged from the deltas received so far.
class CGameNetTickMessage : public CNetworkMessage
{
};
} // namespace LegacyNet

// Turns one received match message into its network event on the bus, with the last merged tick
// as the base of tick deltas; false when the message is none of the match's kinds. No match
// message kind is known yet, so every message is refused.
bool NetworkMessageTranslator(CEventManager* events, const CNetworkMessage& message,
                              const LegacyNet::CGameNetTickMessage& tick);
