#pragma once

#include <string>

// The user's preferred locale: ISO language and country codes, each empty when unknown.
struct SPreferredLocale
{
    std::string language;
    std::string country;

    // Reads a POSIX locale name such as "en_GB.UTF-8" or "pt_BR@euro"; "C", "POSIX" and empty
    // names give an empty locale.
    static SPreferredLocale FromPosixName(const char* name);
    // The locale named by $LANG.
    static SPreferredLocale FromEnvironment();
};

// What CCore needs from the desktop layer: the clipboard, links, alerts and the locale. The
// desktop layer installs its own; without one CCore uses CHeadlessPlatformSystem, so the engine
// runs with no display.
class IPlatformSystem
{
public:
    virtual ~IPlatformSystem() = default;

    virtual void SetClipboardText(const std::string& text) = 0;
    virtual bool HasClipboardText() = 0;
    // Empty when the clipboard holds no text.
    virtual std::string GetClipboardText() = 0;

    // Opens a link that CCore has already checked with the system's default handler.
    virtual void OpenURL(const std::string& url) = 0;

    // Shows a modal alert with one button; called on the main thread only.
    virtual void ShowMessageBox(const std::string& title, const std::string& message, const std::string& button) = 0;

    virtual SPreferredLocale GetPreferredLocale() = 0;
};
