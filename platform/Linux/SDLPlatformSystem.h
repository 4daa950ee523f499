#pragma once

#include "Framework/NewFramework/Platform/PlatformSystem.h"

// The desktop's clipboard, links, alerts and locale through SDL. Works before SDL's video is
// started too: the clipboard is then simply empty.
class CSDLPlatformSystem : public IPlatformSystem
{
public:
    void SetClipboardText(const std::string& text) override;
    bool HasClipboardText() override;
    std::string GetClipboardText() override;
    void OpenURL(const std::string& url) override;
    void ShowMessageBox(const std::string& title, const std::string& message, const std::string& button) override;
    SPreferredLocale GetPreferredLocale() override;
};
