#include "Framework/NewFramework/Platform/HeadlessPlatformSystem.h"

#include "Framework/NewFramework/Debug/Logging.h"

void CHeadlessPlatformSystem::SetClipboardText(const std::string& /*text*/) {}

bool CHeadlessPlatformSystem::HasClipboardText()
{
    return false;
}

std::string CHeadlessPlatformSystem::GetClipboardText()
{
    return std::string();
}

void CHeadlessPlatformSystem::OpenURL(const std::string& url)
{
    LOG_WARNING("No desktop to open '%s'", url.c_str());
}

void CHeadlessPlatformSystem::ShowMessageBox(const std::string& title, const std::string& message,
                                             const std::string& /*button*/)
{
    LOG_WARNING("%s: %s", title.c_str(), message.c_str());
}

SPreferredLocale CHeadlessPlatformSystem::GetPreferredLocale()
{
    return SPreferredLocale::FromEnvironment();
}
