// The information screen's frame: the spinner and its dimming, the edit field, switching to a
// sub-screen, and buttons handled at once or after their flash.
#include "Game/Screens/Generic/Menu/GenericInfo/GenericInfoScreen.h"

#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
// An information screen that writes down what its derived side is asked.
class CRecordingInfoScreen : public CGenericInfoScreen
{
public:
    explicit CRecordingInfoScreen(CGameSystemPointers* pointers) : CGenericInfoScreen("RecordingInfo", pointers) {}

    void Init(IScreenData* data) override
    {
        CGenericInfoScreen::Init(data);
        CreateSpinner("Working...", "lobby_screen", "loading_wheel", "clans_sheet", "how_to");
    }
    void HandleButton(CBaseButton* button) override { handled.push_back(button->GetName()); }
    void ShowBaseElements(uint32_t mask, bool hideOthers) override
    {
        shown.push_back(std::to_string(mask) + (hideOthers ? " hide" : " keep"));
    }

    std::vector<std::string> handled;
    std::vector<std::string> shown;
};

class GenericInfoScreenTest : public PopupFixture
{
protected:
    CRecordingInfoScreen* OpenInfo()
    {
        auto* screen = new CRecordingInfoScreen(bag.get());
        menu->Load(screen, nullptr, -10, 0);
        screen->Show();
        return screen;
    }
};
} // namespace

TEST_F(GenericInfoScreenTest, TheSpinnerDimsOnlyWhenAskedAndHidingTakesTheDimmingAlong)
{
    CRecordingInfoScreen* screen = OpenInfo();
    EXPECT_FALSE(screen->IsSpinnerShowing());
    EXPECT_FALSE(screen->GetDimmingQuad()->m_bVisible);

    screen->ShowSpinner(true, false, "One");
    EXPECT_TRUE(screen->IsSpinnerShowing());
    EXPECT_FALSE(screen->GetDimmingQuad()->m_bVisible);
    EXPECT_EQ(screen->GetSpinnerText()->GetText(), "One");

    screen->ShowSpinner(true, true, "Two");
    EXPECT_TRUE(screen->GetDimmingQuad()->m_bVisible);
    EXPECT_EQ(screen->GetSpinnerText()->GetText(), "Two");

    screen->ShowSpinner(false, false, "Three");
    EXPECT_FALSE(screen->IsSpinnerShowing());
    EXPECT_FALSE(screen->GetDimmingQuad()->m_bVisible) << "hiding takes the dimming along, dim flag or not";
}

TEST_F(GenericInfoScreenTest, ABlankEditShowsEmptyButIsRememberedAsTyped)
{
    CRecordingInfoScreen* screen = OpenInfo();
    CTextObject field;
    screen->UpdateEditFieldText(&field, "   ");
    EXPECT_EQ(field.GetText(), "");
    EXPECT_EQ(screen->GetLastEnteredText(), "   ");
    screen->UpdateEditFieldText(&field, "Go team");
    EXPECT_EQ(field.GetText(), "Go team");
    screen->UpdateEditFieldText(nullptr, "ignored");
    EXPECT_EQ(screen->GetLastEnteredText(), "Go team") << "no field, no change";
}

TEST_F(GenericInfoScreenTest, ASubScreenIsPendingOnceAndTheHomeViewChangesItsGroupsAtOnce)
{
    CRecordingInfoScreen* screen = OpenInfo();
    {
        CCaptureLog log;
        screen->ShowSubScreen("NoSuchScreen");
        EXPECT_TRUE(log.HasLineContaining("No screen by name NoSuchScreen"));
    }
    EXPECT_EQ(screen->GetPendingSubScreen(), nullptr);
    EXPECT_TRUE(screen->shown.empty()) << "nothing to show for a name without a sub-screen";

    screen->ShowSubScreen("GuildMembersScreen");
    ASSERT_NE(screen->GetPendingSubScreen(), nullptr);
    EXPECT_EQ(screen->shown, (std::vector<std::string>{"0 keep"})) << "the members list keeps the hub's groups";
    CBaseScreen* pending = screen->GetPendingSubScreen();
    screen->ShowSubScreen("GuildMembersScreen");
    EXPECT_EQ(screen->GetPendingSubScreen(), pending) << "a second switch waits for the first";
    EXPECT_EQ(screen->shown.size(), 1u);
}

TEST_F(GenericInfoScreenTest, AFlashingButtonIsHandledOnlyAfterItsFlash)
{
    CRecordingInfoScreen* screen = OpenInfo();
    SButtonCB cb;
    CSpriteButton plain(&input, "Plain", CVec2(), nullptr, false);
    screen->ButtonPressed(&plain, cb);
    EXPECT_EQ(screen->handled, (std::vector<std::string>{"Plain"}));

    CBasePositionableObject parent;
    CFlashingButton* flashing = CardPopupParts::FlashingButton(
        bag.get(), nullptr, "Flash", CardPopupParts::kMainMenuFolder, "back_button_round.json", &parent, CVec2());
    flashing->SetClicked();
    screen->ButtonPressed(flashing, cb);
    EXPECT_EQ(screen->handled.size(), 1u) << "not while it flashes";
    for (int i = 0; i < 40 && flashing->IsFlashing(); ++i)
    {
        SGameTime time;
        time.fDeltaTime = 0.1f;
        flashing->Process(time);
    }
    ASSERT_FALSE(flashing->IsFlashing());
    Frame(screen, 0.0f);
    EXPECT_EQ(screen->handled, (std::vector<std::string>{"Plain", "Flash"}));
    parent.DeleteChildren();
}
