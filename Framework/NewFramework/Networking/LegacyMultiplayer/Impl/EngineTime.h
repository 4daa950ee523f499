#pragma once

#include <cstdint>

#include "Framework/NewFramework/Platform/Core.h"

namespace LegacyNet
{
// The engine's clock in whole milliseconds: the time stamps of latency tests and received messages.
inline uint64_t EngineMilliseconds()
{
    return static_cast<uint64_t>(CCore::getCurrentTime() * 1000.0);
}
} // namespace LegacyNet
