#include "Framework/NewFramework/Platform/PlatformSystem.h"

#include <cstdlib>

SPreferredLocale SPreferredLocale::FromPosixName(const char* name)
{
    SPreferredLocale locale;
    if (!name || !*name)
        return locale;

    std::string text(name);
    // Drop the code set and the modifier: "en_GB.UTF-8@euro" -> "en_GB".
    text = text.substr(0, text.find_first_of(".@"));
    if (text == "C" || text == "POSIX")
        return locale;

    size_t separator = text.find('_');
    locale.language = text.substr(0, separator);
    if (separator != std::string::npos)
        locale.country = text.substr(separator + 1);
    return locale;
}

SPreferredLocale SPreferredLocale::FromEnvironment()
{
    return FromPosixName(std::getenv("LANG"));
}
