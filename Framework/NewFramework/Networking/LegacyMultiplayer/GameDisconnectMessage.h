#pragma once

#include "Framework/NewFramework/Networking/Core/Message/StringNetworkMessage.h"

namespace LegacyNet
{
// "DC": the relay lost the opponent's connection; it may come back.
class CGameDisconnectMessage : public CStringNetworkMessage
{
public:
    CGameDisconnectMessage() : CStringNetworkMessage("DC") {}
};
} // namespace LegacyNet
