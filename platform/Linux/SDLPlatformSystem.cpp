#include "platform/Linux/SDLPlatformSystem.h"

#include <SDL.h>

#include "Framework/NewFramework/Debug/Logging.h"

namespace
{
// SDL's clipboard needs its video subsystem; without it there is nothing to read or write.
bool HasVideo()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}
} // namespace

void CSDLPlatformSystem::SetClipboardText(const std::string& text)
{
    if (!HasVideo())
        return;
    if (SDL_SetClipboardText(text.c_str()) != 0)
        LOG_WARNING("Could not copy to the clipboard: %s", SDL_GetError());
}

bool CSDLPlatformSystem::HasClipboardText()
{
    return HasVideo() && SDL_HasClipboardText() == SDL_TRUE;
}

std::string CSDLPlatformSystem::GetClipboardText()
{
    if (!HasVideo())
        return std::string();
    char* text = SDL_GetClipboardText();
    if (!text)
        return std::string();
    std::string result(text);
    SDL_free(text);
    return result;
}

void CSDLPlatformSystem::OpenURL(const std::string& url)
{
    if (SDL_OpenURL(url.c_str()) != 0)
        LOG_ERROR("Could not open '%s': %s", url.c_str(), SDL_GetError());
}

void CSDLPlatformSystem::ShowMessageBox(const std::string& title, const std::string& message, const std::string& button)
{
    SDL_MessageBoxButtonData buttons[1] = {};
    buttons[0].flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons[0].buttonid = 0;
    buttons[0].text = button.c_str();

    SDL_MessageBoxData data = {};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = nullptr;
    data.title = title.c_str();
    data.message = message.c_str();
    data.numbuttons = 1;
    data.buttons = buttons;

    int pressed = 0;
    if (SDL_ShowMessageBox(&data, &pressed) == 0)
        return;

    // The desktop's dialog tool may be missing or refuse (under Xvfb, say): SDL's own window,
    // over the game's window when there is one, still tells the player.
    LOG_WARNING("The message box failed (%s); trying SDL's own window", SDL_GetError());
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), SDL_GetKeyboardFocus()) !=
        0)
        LOG_ERROR("Could not show the message '%s: %s': %s", title.c_str(), message.c_str(), SDL_GetError());
}

SPreferredLocale CSDLPlatformSystem::GetPreferredLocale()
{
    SPreferredLocale preferred;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales && locales[0].language)
    {
        preferred.language = locales[0].language;
        if (locales[0].country)
            preferred.country = locales[0].country;
    }
    SDL_free(locales);
    if (preferred.language.empty())
        return SPreferredLocale::FromEnvironment();
    return preferred;
}
