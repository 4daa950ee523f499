#pragma once

#include "Framework/NewFramework/Networking/Core/Message/StringNetworkMessage.h"

namespace LegacyNet
{
// "DCD": the opponent is gone for good.
class CGameDisconnectedMessage : public CStringNetworkMessage
{
public:
    CGameDisconnectedMessage() : CStringNetworkMessage("DCD") {}
};
} // namespace LegacyNet
