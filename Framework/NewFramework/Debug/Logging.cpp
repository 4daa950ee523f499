#include "Framework/NewFramework/Debug/Logging.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Platform/Clock.h"

namespace
{
// Shared line buffers, used only under the logging lock so no line allocates.
constexpr size_t kBufferSize = 20480;
constexpr size_t kMaxErrorText = 20477;
char g_errorText[kBufferSize];
char g_errorLine[kBufferSize];
char g_warningLine[kBufferSize];
char g_timestamp[32];
size_t g_timestampLength = 0;
std::time_t g_timestampSecond = -1;
} // namespace

CLogging* CLogging::m_pInstance = nullptr;

CLogging* CLogging::GetSingletonPtr()
{
    if (!m_pInstance)
        m_pInstance = new CLogging();
    return m_pInstance;
}

void CLogging::DestroySingleton()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

CLogging::~CLogging()
{
    for (ILoggingComponent* component : m_components)
        delete component;
}

void CLogging::AddComponent(ILoggingComponent* component)
{
    if (!component)
        return;
    component->Load();
    m_components.push_back(component);
}

void CLogging::RemoveComponent(ILoggingComponent* component)
{
    m_components.erase(std::remove(m_components.begin(), m_components.end(), component), m_components.end());
}

ILoggingComponent* CLogging::GetComponentByTypeID(const std::type_info& type) const
{
    for (ILoggingComponent* component : m_components)
    {
        if (typeid(*component) == type)
            return component;
    }
    return nullptr;
}

void CLogging::PrintError(const char* file, const char* function, int line, const char* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    VPrintError(file, function, line, format, args);
    va_end(args);
}

void CLogging::VPrintError(const char* file, const char* function, int line, const char* format, va_list args)
{
    if (!format)
        return;
    if (!file)
        file = "";
    if (!function)
        function = "";

    std::lock_guard<std::mutex> lock(m_mutex);

    if (vsnprintf(g_errorText, kMaxErrorText + 1, format, args) < 0)
        return;
    const char* fileName = file + StripPath(file);
    // A line longer than the buffer is cut at its end.
    if (snprintf(g_errorLine, kBufferSize, ">> %s:%d %s %s", fileName, line, function, g_errorText) < 0)
        return;

    for (ILoggingComponent* component : m_components)
        component->Print(g_errorLine);

    REZodedudad::Instance()->Log("ERROR: %s(%d) %s %s", fileName, line, function, g_errorText);
}

void CLogging::PrintWarning(const char* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    VPrintWarning(format, args);
    va_end(args);
}

void CLogging::VPrintWarning(const char* format, va_list args)
{
    if (!format || format[0] == '\0')
        return;

    std::lock_guard<std::mutex> lock(m_mutex);

    std::time_t now = GetClock().GetCalendarTime();
    if (now != g_timestampSecond)
    {
        std::tm local{};
        localtime_r(&now, &local);
        g_timestampLength = strftime(g_timestamp, sizeof(g_timestamp), "%d/%m/%y %H:%M:%S > ", &local);
        g_timestamp[g_timestampLength] = '\0';
        g_timestampSecond = now;
    }

    memcpy(g_warningLine, g_timestamp, g_timestampLength);
    if (vsnprintf(g_warningLine + g_timestampLength, kBufferSize - g_timestampLength, format, args) < 0)
        return;

    for (ILoggingComponent* component : m_components)
        component->Print(g_warningLine);
}

void CLogging::SendToComponents(const char* text)
{
    for (ILoggingComponent* component : m_components)
        component->Print(text);
}

int CLogging::StripPath(const char* path)
{
    if (!path)
        return 0;
    const char* slash = strrchr(path, '/');
    return slash ? static_cast<int>(slash - path) + 1 : 0;
}
