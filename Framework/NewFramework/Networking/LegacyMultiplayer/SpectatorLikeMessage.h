#pragma once

#include "Framework/NewFramework/Networking/Core/Message/StringNetworkMessage.h"

namespace LegacyNet
{
// "SLM": a spectator likes the watched match; the relay counts it.
class CSpectatorLikeMessage : public CStringNetworkMessage
{
public:
    CSpectatorLikeMessage() : CStringNetworkMessage("SLM") {}
};
} // namespace LegacyNet
