// The training screen: its slide, its destinations and the Club's sandbox.
#include "Game/Screens/Generic/Menu/TrainingScreen.h"

#include "Game/Factories/RoomDataList.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
// The training screen with the screens it opens recorded instead.
class CRecordingTrainingScreen : public CTrainingScreen
{
public:
    using CTrainingScreen::CTrainingScreen;
    struct SOpened
    {
        std::string name;
        std::string title;
        int room = -2;
        int mode = -1;
    };
    std::vector<SOpened> opened;

protected:
    CBaseScreen* OpenScreen(CBaseScreen* /*parent*/, const std::string& name, IScreenData* data, float) override
    {
        SOpened record{name, "", -2, -1};
        if (const auto* confirmation = dynamic_cast<const SConfirmationScreenData*>(data))
            record.title = confirmation->title;
        if (const auto* matchmaking = dynamic_cast<const SMatchMakingScreenData*>(data))
        {
            record.room = static_cast<int>(matchmaking->uRoomIndex);
            record.mode = matchmaking->eGameMode;
        }
        opened.push_back(record);
        return nullptr;
    }
};

class TrainingScreenTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        bag->m_pPlayerProfile = &profile;
        screen = new CRecordingTrainingScreen(bag.get());
        menu->Load(screen, nullptr, -1.0f, 0);
        screen->Show();
    }
    void TearDown() override
    {
        bag->m_pPlayerProfile = nullptr;
        PopupFixture::TearDown();
    }
    void Settle()
    {
        for (int i = 0; i < 40; ++i)
            Frame(screen, 0.05f);
    }
    void Press(const std::string& name)
    {
        CFlashingButton* button = screen->GetButton(name);
        ASSERT_NE(button, nullptr) << name;
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        button->SetClicked();
        button->NotifiyListeners(click);
    }

    CRecordingTrainingScreen* screen = nullptr;
};
} // namespace

TEST_F(TrainingScreenTest, TheButtonsSlideInAndInputWaitsForThem)
{
    EXPECT_EQ(screen->GetState(), CTrainingScreen::STATE_OPENING);
    EXPECT_FALSE(screen->HandleBackButton()) << "the back key does nothing while the screen slides";
    Settle();
    EXPECT_EQ(screen->GetState(), CTrainingScreen::STATE_IDLE);
    // Left buttons rest left of the screen's centre line, right ones right of it.
    const float centre = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load() / 2);
    EXPECT_FLOAT_EQ(screen->GetButton("SandboxMode")->GetXY().x, centre - 25.0f);
    EXPECT_FLOAT_EQ(screen->GetButton("Tutorial")->GetXY().x, centre + 25.0f);
    EXPECT_FLOAT_EQ(screen->GetButton("Tutorial")->GetXY().y - screen->GetButton("SandboxMode")->GetXY().y, 40.0f);
}

TEST_F(TrainingScreenTest, ASecondQuickPressIsIgnored)
{
    Settle();
    Press("Practice");
    ASSERT_EQ(screen->GetPressedButton(), screen->GetButton("Practice"));
    // Input stops once a button is pressed: the second press never reaches the screen.
    SGameTime time;
    screen->Input(time);
    EXPECT_FALSE(screen->HandleBackButton());
    for (int i = 0; i < 60; ++i)
        Frame(screen, 0.05f);
    EXPECT_EQ(screen->GetCloseTarget(), "Practice");
}

TEST_F(TrainingScreenTest, ANonMemberGetsTheClubPopupAndStays)
{
    Settle();
    Press("SandboxMode");
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "ConfirmationScreen");
    EXPECT_EQ(screen->opened[0].title, "Sandbox Mode");
    EXPECT_EQ(screen->GetState(), CTrainingScreen::STATE_IDLE);
    EXPECT_EQ(screen->GetPressedButton(), nullptr);
    EXPECT_TRUE(screen->GetCloseTarget().empty());
}

TEST_F(TrainingScreenTest, PracticeOpensMatchmakingEvenWithoutAPracticeRoom)
{
    Settle();
    Press("Practice");
    for (int i = 0; i < 60 && screen->opened.empty(); ++i)
        Frame(screen, 0.05f);
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "ZelkMatchmakingScreen");
    EXPECT_EQ(screen->opened[0].mode, CTrainingScreen::kTrainingMode);
    EXPECT_EQ(screen->opened[0].room, 0) << "the room falls back to the first of the list";
}

TEST_F(TrainingScreenTest, TheNewMarkerShowsOnTheFirstVisitOnly)
{
    EXPECT_TRUE(profile.KnowsAboutAndHasSeenFeature("Sandbox_SandboxMode"));
    const size_t first = screen->GetButton("SandboxMode")->GetChildren().size();
    auto* again = new CRecordingTrainingScreen(bag.get());
    menu->Load(again, nullptr, -1.0f, 0);
    EXPECT_EQ(again->GetButton("SandboxMode")->GetChildren().size() + 1, first);
}
