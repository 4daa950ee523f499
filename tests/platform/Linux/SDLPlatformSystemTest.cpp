#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "Framework/NewFramework/Platform/Core.h"
#include "platform/Linux/SDLPlatformSystem.h"
#include "tests/Support/ScopedEnv.h"

TEST(SDLPlatformSystem, ClipboardIsEmptyWhileSdlVideoIsNotStarted)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    CSDLPlatformSystem desktop;
    CCore::SetPlatformSystem(&desktop);

    CCore::CopyToClipboard("nowhere to go");
    EXPECT_FALSE(CCore::HasClipboardTextEntry());
    EXPECT_EQ(CCore::PasteFromClipboard(), "");

    CCore::ResetForTests();
}

TEST(SDLPlatformSystem, ClipboardRoundTripsWithAVideoSubsystem)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "no display: " << SDL_GetError();
    CSDLPlatformSystem desktop;

    desktop.SetClipboardText("tower defence");
    EXPECT_TRUE(desktop.HasClipboardText());
    EXPECT_EQ(desktop.GetClipboardText(), "tower defence");

    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(SDLPlatformSystem, PreferredLocaleFollowsTheUsersLanguageSettings)
{
    CScopedEnv language("LANGUAGE", nullptr);
    CScopedEnv all("LC_ALL", nullptr);
    CScopedEnv messages("LC_MESSAGES", nullptr);
    CScopedEnv lang("LANG", "fr_CA.UTF-8");

    CSDLPlatformSystem desktop;
    SPreferredLocale locale = desktop.GetPreferredLocale();
    EXPECT_EQ(locale.language, "fr");
    EXPECT_EQ(locale.country, "CA");
}
