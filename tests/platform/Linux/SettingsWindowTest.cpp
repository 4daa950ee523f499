// In the real window: the settings opened from the idle menu show their four round switches inside
// the window, clear of each other and of the texts; turning notifications on without an account
// asks the player to sign in, whose LATER leaves the settings as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/IconButton.h"
#include "Game/Screens/Generic/Menu/Account/SignInPopup.h"
#include "Game/Screens/Generic/Menu/Settings/SettingsScreen.h"
#include "tests/platform/Linux/MenuWindowFixture.h"
#include "tests/platform/Linux/PanelBoxes.h"

namespace
{
using namespace panel_boxes;

class SettingsWindowTest : public match_window::CMenuWindowFixture
{
protected:
    CSettingsScreen* Settings() { return Screens()->GetScreenRecursive<CSettingsScreen>("SettingsScreen"); }
};
} // namespace

TEST_F(SettingsWindowTest, TheFourSwitchesStandApartInTheWindowAndNotificationsOnAsksForASignIn)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    CPlayerProfileV1* profile = Menu()->GetGamePointers()->m_pPlayerProfile;
    ASSERT_NE(profile, nullptr);
    profile->m_iPushNoteSetting = 0;
    Menu()->HandleButton("Settings", "");
    ASSERT_TRUE(
        RunUntil([this] { return Settings() && Settings()->GetSlideState() == CSettingsScreen::eSlide_Shown; }, 900))
        << "the settings never slid in";
    RunForGameSeconds(0.17, 100);
    Screenshot("settings");

    const SBox window{0.0f, 0.0f, static_cast<float>(CGlobalVariables::Instance()->screenWidth.load()),
                      static_cast<float>(CGlobalVariables::Instance()->screenHeight.load())};
    const std::vector<CIconButton*>& buttons = Settings()->GetIconButtons();
    ASSERT_EQ(buttons.size(), 4u);
    std::vector<const CTextObject*> texts;
    CollectShownTexts(*Settings()->GetStatusText()->GetParent(), texts);
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        SCOPED_TRACE(buttons[i]->GetName());
        const SBox drawn = BoxOf(*buttons[i]);
        EXPECT_GT(drawn.Width(), 8.0f) << "no picture";
        EXPECT_TRUE(Inside(drawn, window)) << Describe(drawn);
        ASSERT_NE(buttons[i]->GetIcon(), nullptr);
        EXPECT_NE(buttons[i]->GetIcon()->GetSpriteInfoStruct(), nullptr) << "an empty icon";
        for (size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(Overlap(drawn, BoxOf(*buttons[j]))) << "over " << buttons[j]->GetName();
        for (const CTextObject* text : texts)
            EXPECT_FALSE(Overlap(BoxOf(*text), drawn)) << "\"" << text->GetText() << "\" lies under it";
    }

    // On, without an account: the switch lights, the line confirms, and the sign-in is offered.
    ClickAt(*Settings()->GetNotificationsButton());
    ASSERT_TRUE(RunUntil(
        [this]
        {
            auto* popup = Screens()->GetScreenRecursive<CSignInPopup>("SignInPopup");
            return popup != nullptr && popup->GetSubState() == SUBSTATE_SHOWN;
        },
        900))
        << "no sign-in was offered";
    // Its badge row draws from the badges' sheet, which must be loaded with the prompt.
    EXPECT_FALSE(Screens()->GetScreenRecursive<CSignInPopup>("SignInPopup")->GetBadges().empty());
    EXPECT_TRUE(Menu()->GetGamePointers()->m_pTextureManager->IsTextureLoaded("reward_badges"))
        << "the badges draw from a sheet nobody loaded";
    EXPECT_EQ(profile->m_iPushNoteSetting, 1);
    EXPECT_EQ(Settings()->GetNotificationsButton()->GetState(), 0);
    EXPECT_EQ(Settings()->GetStatusText()->GetText(), "Notifications enabled");
    EXPECT_TRUE(Settings()->IsNotificationsRequestPending());
    Screenshot("settings_notifications_sign_in");

    // LATER: the prompt goes, the settings stay and take presses again.
    auto* popup = Screens()->GetScreenRecursive<CSignInPopup>("SignInPopup");
    ASSERT_NE(popup->GetLaterButton(), nullptr);
    ClickAt(*popup->GetLaterButton());
    ASSERT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("SignInPopup") == nullptr; }, 900))
        << "LATER did not close the prompt";
    ASSERT_NE(Settings(), nullptr);
    ClickAt(*Settings()->GetNotificationsButton());
    RunUntil([&] { return profile->m_iPushNoteSetting == 2; }, 50);
    EXPECT_EQ(profile->m_iPushNoteSetting, 2);
    EXPECT_EQ(Settings()->GetStatusText()->GetText(), "Notifications disabled");
}
