#pragma once

#include "Framework/NewFramework/Networking/Core/Message/StringNetworkMessage.h"

namespace LegacyNet
{
// "ERPLY": the host asks the relay to record the match for replays.
class CEnableReplayMessage : public CStringNetworkMessage
{
public:
    CEnableReplayMessage() : CStringNetworkMessage("ERPLY") {}
};
} // namespace LegacyNet
