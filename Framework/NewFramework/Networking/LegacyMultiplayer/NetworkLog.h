#pragma once

#include <mutex>

#include "Framework/NewFramework/Networking/Core/Transport/NetworkHost.h"

namespace LegacyNet
{
// Guards the shared line buffer of NetworkLog.
extern std::mutex networkLogMutex;

// A warning line prefixed with "(handle : host) ". Never call it while holding the legacy
// manager's connection-table lock.
void NetworkLog(tConnectionHandle handle, const char* format, ...) __attribute__((format(printf, 2, 3)));
} // namespace LegacyNet
