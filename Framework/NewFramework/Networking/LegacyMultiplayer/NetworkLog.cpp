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

void PrintLine(const std::string& host, tConnectionHandle handle, const char* format, va_list args)
{
    std::lock_guard<std::mutex> lock(networkLogMutex);
    int prefix = std::snprintf(s_logBuffer, sizeof(s_logBuffer), "(%llu : %s) ",
                               static_cast<unsigned long long>(handle), host.c_str());
    if (prefix < 0 || static_cast<size_t>(prefix) >= sizeof(s_logBuffer))
        prefix = 0;
    std::vsnprintf(s_logBuffer + prefix, sizeof(s_logBuffer) - prefix, format, args);
    CLogging::GetSingletonPtr()->PrintWarning("%s", s_logBuffer);
}
} // namespace

void NetworkLog(tConnectionHandle handle, const char* format, ...)
{
    if (!format)
        return;
    std::string host;
    if (CLegacyNetConnectionManager::s_pInstance)
        host = CLegacyNetConnectionManager::s_pInstance->GetHost(handle).host;
    va_list args;
    va_start(args, format);
    PrintLine(host, handle, format, args);
    va_end(args);
}

void NetworkLogAt(const std::string& host, tConnectionHandle handle, const char* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    PrintLine(host, handle, format, args);
    va_end(args);
}
} // namespace LegacyNet
