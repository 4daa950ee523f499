// In the real window: the tournament screen opened without a tournament shows the create wizard's
// settings page (its option rows, tick boxes, sliders, club rules with their notes and powers), then
// its map page.
#include <gtest/gtest.h>

#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/UserInterface/RadioButtons.h"
#include "Game/Objects/UserInterface/SliderControl.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenData.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentRuleInfoPopup.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenRequests.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_BaseSetup.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/platform/Linux/TournamentWindowFixture.h"

namespace
{
using tournament_window::CTournamentWindowFixture;

class TournamentWizardWindowTest : public CTournamentWindowFixture
{
};
} // namespace

TEST_F(TournamentWizardWindowTest, TheSettingsPageShowsItsRowsAndTheMapPageItsSlots)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    Tournament::Settings::bEnabled = true;
    Tournament::Settings::bCreationEnabled = true;

    // The menu's own buttons make way, as they do when the hub opens the wizard.
    Menu()->ChangeState(CMainMenuScreen::eMM_LeaveMenu);
    RunForGameSeconds(1.0, 600);
    STournamentScreenData data(nullptr);
    data.returnScreen = "TournamentsMenuScreen";
    CQuibsBaseScreen* screen = GetScreenForParadigm("TournamentScreen", UIParadigm_Tablet, Menu()->GetGamePointers());
    ASSERT_NE(screen, nullptr);
    Menu()->Load(screen, &data, -1.0f, 0);
    auto* tournament = dynamic_cast<CTournamentScreen*>(screen);
    auto page = [&](int32_t stage)
    {
        auto* wizard = dynamic_cast<CTournamentScreen_BaseSetup*>(tournament->GetCurrentSubScreen());
        return wizard != nullptr && wizard->GetStage() == stage && wizard->ReadyForInput() ? wizard : nullptr;
    };
    ASSERT_TRUE(RunUntil([&] { return page(1) != nullptr; }, 900)) << "the wizard never came in";
    CTournamentScreen_BaseSetup* settings = page(1);
    EXPECT_EQ(settings->GetPlayersGroup()->GetSelectedID(), "8");
    EXPECT_EQ(settings->GetRoundLimitSlider()->GetStepCount(), 11u);
    EXPECT_EQ(tournament->GetForwardLabel()->GetText(), "OK");

    std::vector<unsigned char> frame;
    ASSERT_NO_FATAL_FAILURE(Shoot("tournament_wizard_settings", frame, 0.5));
    // The lives row's light blue recess (its fill "#8cc4ec") between its label and its slider.
    const float centreX = static_cast<float>(CGlobalVariables::Instance()->screenWidth) * 0.5f;
    const float top = settings->GetPanel()->GetY() - 125.0f;
    EXPECT_GT(match_window::ShareNear(frame, centreX - 110.0f, centreX - 60.0f, top + 160.0f, top + 180.0f,
                                      {{0x8c, 0xc4, 0xec}}),
              0.3)
        << "the lives row is not drawn at " << centreX << ", " << top;

    // The club rules' notes: each rule's icon beside its line, every one inside the popup's panel.
    CBaseButton* notesButton = nullptr;
    for (CBaseButton* button : settings->GetButtons())
    {
        if (button->GetName() == "ClubRulesInfo")
            notesButton = button;
    }
    ASSERT_NE(notesButton, nullptr);
    SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    settings->ButtonPressed(notesButton, click);
    TournamentRuleInfoPopup* notes = nullptr;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            notes = Screens()->GetScreenRecursive<TournamentRuleInfoPopup>("TournamentRuleInfoPopup");
            return notes != nullptr && notes->GetContentHolder() != nullptr;
        },
        600))
        << "the club rules' notes never opened";
    ASSERT_NO_FATAL_FAILURE(Shoot("tournament_wizard_club_rules", frame, 1.0));
    ASSERT_NE(notes->GetBackground(), nullptr);
    const match_window::SDrawnBox notesPanel = match_window::DrawnBox(*notes->GetBackground());
    std::vector<match_window::SDrawnBox> icons;
    std::vector<match_window::SDrawnBox> lines;
    for (const CBasePositionableObject& holder : notes->GetContentHolder()->GetChildren())
    {
        for (const CBasePositionableObject& child : holder.GetChildren())
        {
            auto& node = const_cast<CBasePositionableObject&>(child);
            const match_window::SDrawnBox box = match_window::DrawnBox(node);
            SCOPED_TRACE(dynamic_cast<CTextObject*>(&node) != nullptr ? dynamic_cast<CTextObject*>(&node)->GetText()
                                                                      : std::string("an icon"));
            EXPECT_GT(box.right, box.left) << "nothing is drawn";
            EXPECT_GE(box.left, notesPanel.left);
            EXPECT_LE(box.right, notesPanel.right);
            EXPECT_GE(box.top, notesPanel.top);
            EXPECT_LE(box.bottom, notesPanel.bottom);
            if (dynamic_cast<CTextObject*>(&node) != nullptr)
                lines.push_back(box);
            else
                icons.push_back(box);
        }
    }
    EXPECT_EQ(icons.size(), 5u);
    EXPECT_EQ(lines.size(), 5u);
    const auto apart = [](const match_window::SDrawnBox& a, const match_window::SDrawnBox& b)
    { return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top; };
    for (const std::vector<match_window::SDrawnBox>* row : {&icons, &lines})
    {
        for (size_t a = 0; a < row->size(); ++a)
        {
            for (size_t b = a + 1; b < row->size(); ++b)
            {
                EXPECT_TRUE(apart((*row)[a], (*row)[b])) << "the notes' rows " << a << " and " << b << " overlap";
            }
        }
    }
    notes->HandleBackButton();
    ASSERT_TRUE(RunUntil(
        [&] { return Screens()->GetScreenRecursive<TournamentRuleInfoPopup>("TournamentRuleInfoPopup") == nullptr; },
        600));

    // Four players, then the map page: two slots of the shipped maps.
    ASSERT_TRUE(settings->GetPlayersGroup()->SetSelectedID("4"));
    settings->HandleNext();
    ASSERT_TRUE(RunUntil([&] { return page(2) != nullptr; }, 900)) << "the map page never came in";
    EXPECT_EQ(page(2)->GetRules().maps.size(), 2u);
    ASSERT_NO_FATAL_FAILURE(Shoot("tournament_wizard_maps", frame, 0.5));

    // Back, eight players: three rounds, each with a map of its own.
    ASSERT_TRUE(page(2)->HandleBack());
    ASSERT_TRUE(RunUntil([&] { return page(1) != nullptr; }, 900)) << "the settings never came back";
    ASSERT_TRUE(page(1)->GetPlayersGroup()->SetSelectedID("8"));
    page(1)->HandleNext();
    ASSERT_TRUE(RunUntil([&] { return page(2) != nullptr; }, 900)) << "the map page never came in";
    EXPECT_EQ(page(2)->GetMapError(), nullptr);
    EXPECT_EQ(page(2)->GetRules().maps.size(), 3u);
    ASSERT_NO_FATAL_FAILURE(Shoot("tournament_wizard_maps_8", frame, 0.5));

    // Back, sixteen players: four rounds, each with a map of its own, the four slots on the panel.
    ASSERT_TRUE(page(2)->HandleBack());
    ASSERT_TRUE(RunUntil([&] { return page(1) != nullptr; }, 900)) << "the settings never came back";
    ASSERT_TRUE(page(1)->GetPlayersGroup()->SetSelectedID("16"));
    page(1)->HandleNext();
    ASSERT_TRUE(RunUntil([&] { return page(2) != nullptr; }, 900)) << "the map page never came in";
    EXPECT_EQ(page(2)->GetMapError(), nullptr);
    EXPECT_EQ(page(2)->GetRules().maps.size(), 4u);
    ASSERT_NO_FATAL_FAILURE(Shoot("tournament_wizard_maps_16", frame, 0.5));
    ASSERT_EQ(page(2)->GetMapThumbs().size(), 4u);
    const match_window::SDrawnBox panel = match_window::DrawnBox(*page(2)->GetPanel());
    for (CSprite* thumb : page(2)->GetMapThumbs())
    {
        ASSERT_NE(thumb->GetParent(), nullptr);
        const match_window::SDrawnBox slot = match_window::DrawnBox(*thumb->GetParent());
        EXPECT_GE(slot.left, panel.left) << "a map slot runs past the panel's left";
        EXPECT_LE(slot.right, panel.right) << "a map slot runs past the panel's right";
    }
}
