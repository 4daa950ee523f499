// In the real window: the found-account popup, the sign-up nag, the save-conflict choice and the
// club's advanced settings, opened over the idle main menu, draw their panels, texts, logos, boxes
// and buttons from the shipped sheets and fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileFileStore.h"
#include "Game/Screens/Generic/Menu/Account/ExistingAccountPopup.h"
#include "Game/Screens/Generic/Menu/Account/LinkPromptPopup.h"
#include "Game/Screens/Generic/Menu/Account/SaveDataScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/CustomClubAdvancedRulesScreen.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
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
        RunForGameSeconds(0.5, 300);
        return popup;
    }

    // A frame read back from the window, saved under the name; how much of it is lit, in square
    // design points.
    double LitArea(const std::string& name)
    {
        const std::vector<unsigned char> frame = Screenshot(name);
        size_t lit = 0;
        for (size_t i = 0; i + 3 < frame.size(); i += 4)
            lit += frame[i] > 60 || frame[i + 1] > 60 || frame[i + 2] > 60 ? 1 : 0;
        const int scale = match_window::FrameScale(frame);
        return static_cast<double>(lit) / static_cast<double>(scale * scale);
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
    EXPECT_GT(LitArea("existing_account_popup"), 250.0);
    popup->ChangeState(SUBSTATE_HIDING);
    RunForGameSeconds(1.0, 600);

    SLinkPromptPopupData nag;
    CPopupScreenBase* prompt = OpenShown("LinkPromptPopup", &nag);
    ASSERT_NE(prompt, nullptr);
    EXPECT_GT(LitArea("link_prompt_popup"), 250.0);
}

TEST_F(AccountPopupsWindowTest, TheClubsAdvancedSettingsAreDrawnWithTheirTwoBoxes)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    CustomClubAdvancedRulesScreenData options(true, false);
    CPopupScreenBase* popup = OpenShown("CustomClubAdvancedRulesScreen", &options);
    ASSERT_NE(popup, nullptr);
    EXPECT_GT(LitArea("custom_club_advanced_rules"), 250.0);
}

TEST_F(AccountPopupsWindowTest, TheSaveConflictShowsBothSavesWithTheirNumbers)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    // The cloud's copy, as the file client keeps it for a conflict: another device's progress.
    CPlayerProfileV1* live = Menu()->GetGamePointers()->m_pPlayerProfile;
    live->Medallions = 12;
    CPlayerProfileV1 cloud(*live);
    cloud.CanSave = false;
    cloud.Medallions = 5000;
    cloud.BattleScore = 4321;
    nlohmann::ordered_json root;
    ASSERT_TRUE(cloud.BuildJSON(root));
    CProfileFileStore cache(Menu()->GetGamePointers()->m_pFileIO, eFileLocation_Cache);
    ASSERT_TRUE(cache.WriteReplacing("conflict/Profile.save.server", root.dump(), false).Succeeded());

    // The popup still open when the game ends answers then, after this body has returned.
    auto answers = std::make_shared<std::vector<int>>();
    SCloudProfileAvailableData conflict("conflict", "Profile.save.server", eFileLocation_Cache,
                                        [answers](int answer) { answers->push_back(answer); });
    CPopupScreenBase* popup = OpenShown("SaveDataScreen", &conflict);
    ASSERT_NE(popup, nullptr);
    std::vector<const CTextObject*> texts;
    match_window::CollectTexts(popup->GetRoot(), texts);
    std::vector<std::string> words;
    for (const CTextObject* text : texts)
        words.push_back(text->GetText());
    for (const char* shown : {"LOCAL", "THE CLOUD", "12", "5000", "4321", "USE"})
        EXPECT_NE(std::find(words.begin(), words.end(), shown), words.end()) << shown;
    EXPECT_GT(LitArea("save_conflict_popup"), 250.0);
    // The menu behind is dimmed, so its labels do not read between the two saves.
    ASSERT_NE(popup->GetBackdrop(), nullptr);
    EXPECT_TRUE(popup->DrawsBackdrop());
    EXPECT_EQ(static_cast<int>(popup->GetBackdrop()->GetCornerColour(0).A()), 200);
    EXPECT_TRUE(answers->empty()) << "nothing is chosen until the player chooses";
}
