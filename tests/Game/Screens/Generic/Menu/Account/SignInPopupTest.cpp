// The sign-in prompt: its sign-in button asks the main menu for the login with the place that
// asked, "UNKNOWN" when none was named, and the first place recorded stands until reported.
#include "Game/Screens/Generic/Menu/Account/SignInPopup.h"

#include <string>
#include <vector>

#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MenuPopupEvents.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Game/TestGame.h"

namespace
{
class SignInPopupTest : public PopupFixture
{
protected:
    void TearDown() override
    {
        CMainMenuScreen::s_LoginInfoStr.clear();
        PopupFixture::TearDown();
    }
    // Opens the prompt with the tag, shows it fully and presses its sign-in button; answers the
    // argument the main menu was asked with.
    std::string SignInFrom(const std::string& tag)
    {
        CEventRecorder<CSimulateMenuButtonPressEvent> asked(*events);
        SSignInPopupData data;
        data.origin = tag;
        auto* popup = Open<CSignInPopup>("SignInPopup", &data);
        if (!popup)
            return "";
        for (int i = 0; i < 6; ++i)
            Frame(popup, 0.1f);
        SButtonCB click;
        click.eMode = BUTTON_MODE_CLICK;
        popup->ButtonPressed(popup->GetYesButton(), click);
        for (int i = 0; i < 30 && asked.seen.empty(); ++i)
            Frame(popup, 0.1f);
        menu->Unload(popup);
        manager->Tick(SGameTime());
        if (asked.seen.size() != 1 || asked.seen[0].sName != "ZelkLogin")
            return "";
        return asked.seen[0].sArgument;
    }
};
} // namespace

TEST_F(SignInPopupTest, TheLoginIsAskedForWithThePlaceThatAskedOrUnknown)
{
    EXPECT_EQ(SignInFrom("Tournaments"), "SignInPopup:Tournaments");
    EXPECT_EQ(SignInFrom(""), "SignInPopup:UNKNOWN");
}

TEST_F(SignInPopupTest, TheFirstRecordedPlaceStandsUntilItIsReported)
{
    CMainMenuScreen::s_LoginInfoStr.clear();
    CMainMenuScreen::SetLoginPromptAnalyticsInfo("SignInPopup:UNKNOWN");
    CMainMenuScreen::SetLoginPromptAnalyticsInfo("SignInPopup:Replays");
    EXPECT_EQ(CMainMenuScreen::s_LoginInfoStr, "SignInPopup:UNKNOWN");
    CMainMenuScreen::s_LoginInfoStr.clear();
    CMainMenuScreen::SetLoginPromptAnalyticsInfo("SignInPopup:Replays");
    EXPECT_EQ(CMainMenuScreen::s_LoginInfoStr, "SignInPopup:Replays");
}
