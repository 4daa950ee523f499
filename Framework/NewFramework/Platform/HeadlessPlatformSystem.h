#pragma once

#include "Framework/NewFramework/Platform/PlatformSystem.h"

// The platform system when there is no desktop: no clipboard, links and alerts go to the log, and
// the locale comes from the environment.
class CHeadlessPlatformSystem : public IPlatformSystem
{
public:
    void SetClipboardText(const std::string& text) override;
    bool HasClipboardText() override;
    std::string GetClipboardText() override;
    void OpenURL(const std::string& url) override;
    void ShowMessageBox(const std::string& title, const std::string& message, const std::string& button) override;
    SPreferredLocale GetPreferredLocale() override;
};
