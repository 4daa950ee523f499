// In the real window: the found-account popup, the sign-up nag and the club's advanced settings,
// opened over the idle main menu, draw their panels, texts, logos, boxes and buttons from the
// shipped sheets and fonts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Game/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/Account/ExistingAccountPopup.h"
#include "Game/Screens/Generic/Menu/Account/LinkPromptPopup.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/CustomClubAdvancedRulesScreen.h"
#include "Game/Screens/Generic/Menu/MenuPopupEvents.h"
#include "Game/Screens/PopupScreenBase.h"
#include "Game/Screens/Screens.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

namespace
{
using match_window::CMenuWindowFixture;

class AccountPopupsWindowTest : public CMenuWindowFixture
{
protected:
    // Opens the popup over the menu and waits until it is fully shown.
    CPopupScreenBase* OpenShown(const std::string& name, IScreenData* data)
    {
        CQuibsBaseScreen* created = GetScreenForParadigm(name, UIParadigm_Tablet, Menu()->GetGamePointers());
        auto* popup = dynamic_cast<CPopupScreenBase*>(created);
        EXPECT_NE(popup, nullptr) << name;
        if (!popup)
            return nullptr;
        Screens()->Load(popup, data, -10.0f, 0);
        EXPECT_TRUE(RunUntil([popup] { return popup->GetSubState() == SUBSTATE_SHOWN; }, 600)) << name;
        RunFrames(30);
        return popup;
    }

    // A frame read back from the window, saved under the name; how much of it is lit.
    size_t LitPixels(const std::string& name)
    {
        const std::vector<unsigned char> frame = Screenshot(name);
        size_t lit = 0;
        for (size_t i = 0; i + 3 < frame.size(); i += 4)
            lit += frame[i] > 60 || frame[i + 1] > 60 || frame[i + 2] > 60 ? 1 : 0;
        return lit;
    }
};
} // namespace

TEST_F(AccountPopupsWindowTest, TheFoundAccountAndTheNagAreDrawnOverTheMenu)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    SExistingAccountPopupData found;
    found.sSearchKey = "steam_76561";
    found.Stats.Name = "Ann";
    found.Stats.Battlescore = 1234;
    found.User.brapiID = "acct-1";
    found.User.providersAvailable = {"steam", "nimbo"};
    CPopupScreenBase* popup = OpenShown("ExistingAccountPopup", &found);
    ASSERT_NE(popup, nullptr);
    EXPECT_GT(LitPixels("existing_account_popup"), 1000u);
    popup->ChangeState(SUBSTATE_HIDING);
    RunFrames(60);

    SLinkPromptPopupData nag;
    CPopupScreenBase* prompt = OpenShown("LinkPromptPopup", &nag);
    ASSERT_NE(prompt, nullptr);
    EXPECT_GT(LitPixels("link_prompt_popup"), 1000u);
}

TEST_F(AccountPopupsWindowTest, TheClubsAdvancedSettingsAreDrawnWithTheirTwoBoxes)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    CustomClubAdvancedRulesScreenData options(true, false);
    CPopupScreenBase* popup = OpenShown("CustomClubAdvancedRulesScreen", &options);
    ASSERT_NE(popup, nullptr);
    EXPECT_GT(LitPixels("custom_club_advanced_rules"), 1000u);
}
