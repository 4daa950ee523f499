#pragma once

#include "Framework/NewFramework/Networking/Core/Message/StringNetworkMessage.h"

namespace LegacyNet
{
// "SUM": a spectator takes back its like of the watched match.
class CSpectatorUnlikeMessage : public CStringNetworkMessage
{
public:
    CSpectatorUnlikeMessage() : CStringNetworkMessage("SUM") {}
};
} // namespace LegacyNet
