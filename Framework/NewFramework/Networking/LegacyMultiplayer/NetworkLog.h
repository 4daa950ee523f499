#pragma once

#include <mutex>
#include <string>

#include "Framework/NewFramework/Networking/Core/Transport/NetworkHost.h"

namespace LegacyNet
{
// Guards the shared line buffer of NetworkLog.
extern std::mutex networkLogMutex;

// A warning line prefixed with "(handle : host) ". Never call it while holding the legacy
// manager's connection-table lock.
void NetworkLog(tConnectionHandle handle, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The same line for a host the caller names: a connect attempt's thread, which may outlive the
// manager, never reads it.
void NetworkLogAt(const std::string& host, tConnectionHandle handle, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
} // namespace LegacyNet
