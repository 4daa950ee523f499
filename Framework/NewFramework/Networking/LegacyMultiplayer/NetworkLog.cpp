#include "Framework/NewFramework/Networking/LegacyMultiplayer/NetworkLog.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetConnectionManager.h"

namespace LegacyNet
{
std::mutex networkLogMutex;

namespace
{
char s_logBuffer[20480];
}

void NetworkLog(tConnectionHandle handle, const char* format, ...)
{
    if (!format)
        return;
    std::string host;
    if (CLegacyNetConnectionManager::s_pInstance)
        host = CLegacyNetConnectionManager::s_pInstance->GetHost(handle).host;

    std::lock_guard<std::mutex> lock(networkLogMutex);
    int prefix = std::snprintf(s_logBuffer, sizeof(s_logBuffer), "(%llu : %s) ",
                               static_cast<unsigned long long>(handle), host.c_str());
    if (prefix < 0 || static_cast<size_t>(prefix) >= sizeof(s_logBuffer))
        prefix = 0;
    va_list args;
    va_start(args, format);
    std::vsnprintf(s_logBuffer + prefix, sizeof(s_logBuffer) - prefix, format, args);
    va_end(args);
    CLogging::GetSingletonPtr()->PrintWarning("%s", s_logBuffer);
}
} // namespace LegacyNet
