#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "Framework/NewFramework/Platform/Core.h"
#include "platform/Linux/SDLPlatformSystem.h"
#include "tests/Support/ScopedEnv.h"

// Window tests earlier in the same process leave SDL's video running, so the check runs in a
// fresh process of its own.
TEST(SDLPlatformSystem, ClipboardIsEmptyWhileSdlVideoIsNotStarted)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
                std::_Exit(2);
            CSDLPlatformSystem desktop;
            CCore::SetPlatformSystem(&desktop);
            CCore::CopyToClipboard("nowhere to go");
            const bool empty = !CCore::HasClipboardTextEntry() && CCore::PasteFromClipboard().empty();
            CCore::ResetForTests();
            std::_Exit(empty ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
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
