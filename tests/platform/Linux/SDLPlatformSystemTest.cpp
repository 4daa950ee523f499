#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "Framework/NewFramework/Platform/Core.h"
#include "platform/Linux/SDLPlatformSystem.h"

namespace
{
class CScopedEnv
{
public:
    CScopedEnv(const char* name, const char* value) : m_sName(name)
    {
        if (const char* old = std::getenv(name))
        {
            m_bHadValue = true;
            m_sOld = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~CScopedEnv()
    {
        if (m_bHadValue)
            setenv(m_sName.c_str(), m_sOld.c_str(), 1);
        else
            unsetenv(m_sName.c_str());
    }

private:
    std::string m_sName;
    std::string m_sOld;
    bool m_bHadValue = false;
};
} // namespace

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
    SDL_Quit();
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
