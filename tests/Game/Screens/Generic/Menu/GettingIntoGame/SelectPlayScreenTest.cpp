// The play-mode screen: its two variants, the slide, the club explanation and Back.
#include "Game/Screens/Generic/Menu/GettingIntoGame/SelectPlayScreen.h"

#include "Game/Objects/UI/FlashingButton.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
class CRecordingSelectPlayScreen : public CSelectPlayScreen
{
public:
    using CSelectPlayScreen::CSelectPlayScreen;
    struct SOpened
    {
        std::string name;
        std::string message;
    };
    std::vector<SOpened> opened;

protected:
    CBaseScreen* OpenScreen(CBaseScreen* /*parent*/, const std::string& name, IScreenData* data, float) override
    {
        SOpened record;
        record.name = name;
        if (const auto* confirm = dynamic_cast<const SConfirmationScreenData*>(data))
            record.message = confirm->message;
        opened.push_back(record);
        return nullptr;
    }
};

class SelectPlayScreenTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        bag->m_pPlayerProfile = &profile;
    }
    void TearDown() override
    {
        bag->m_pPlayerProfile = nullptr;
        PopupFixture::TearDown();
    }
    void OpenVariant(bool privateMatch)
    {
        SSelectPlayScreenData data;
        data.bPrivateMatch = privateMatch;
        screen = new CRecordingSelectPlayScreen(bag.get());
        menu->Load(screen, &data, -1.0f, 0);
        screen->Show();
    }
    void Settle()
    {
        for (int i = 0; i < 30; ++i)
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

    CRecordingSelectPlayScreen* screen = nullptr;
};
} // namespace

TEST_F(SelectPlayScreenTest, ThePrivateVariantHasTheClubAndThePublicTheArenasAndSchool)
{
    struct SCase
    {
        bool privateMatch;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const SCase cases[] = {
        {false, {"ArenaMode", "CardBattleMode", "AssaultMode", "DefenseMode", "TrainingScreen"}, {"CustomClub"}},
        {true, {"CustomClub", "CardBattleMode", "AssaultMode", "DefenseMode"}, {"ArenaMode", "TrainingScreen"}},
    };
    for (const SCase& row : cases)
    {
        OpenVariant(row.privateMatch);
        for (const std::string& name : row.present)
            EXPECT_NE(screen->GetButton(name), nullptr) << name << (row.privateMatch ? " (private)" : " (public)");
        for (const std::string& name : row.absent)
            EXPECT_EQ(screen->GetButton(name), nullptr) << name << (row.privateMatch ? " (private)" : " (public)");
        std::vector<std::string> order;
        for (const CSelectPlayScreen::SModeButton& button : CSelectPlayScreen::GetModeButtons(row.privateMatch))
            order.push_back(button.name);
        EXPECT_EQ(order, row.present) << "the buttons stack in this order";
        menu->Unload(screen);
    }
}

TEST_F(SelectPlayScreenTest, TheClubExplanationCountsHoursInTheRightNumber)
{
    EXPECT_NE(CSelectPlayScreen::ClubInfoMessage(3600000).find("once every 1 hour."), std::string::npos);
    EXPECT_NE(CSelectPlayScreen::ClubInfoMessage(7200000).find("once every 2 hours."), std::string::npos);
    EXPECT_NE(CSelectPlayScreen::ClubInfoMessage(86400000).find("once every 24 hours."), std::string::npos);
}

TEST_F(SelectPlayScreenTest, ButtonsSlideInBeforeTheScreenTakesInput)
{
    OpenVariant(false);
    EXPECT_EQ(screen->GetState(), CSelectPlayScreen::STATE_OPENING);
    EXPECT_FALSE(screen->HandleBackButton()) << "the back key does nothing while the buttons slide";
    Settle();
    EXPECT_EQ(screen->GetState(), CSelectPlayScreen::STATE_IDLE);
    // Odd rows rest left of the centre line, even rows right of it.
    const float half = 512.0f / 2.0f;
    EXPECT_FLOAT_EQ(screen->GetButton("ArenaMode")->GetParent()->GetXY().x, half - 25.0f);
    EXPECT_FLOAT_EQ(screen->GetButton("CardBattleMode")->GetParent()->GetXY().x, half + 25.0f);
}

TEST_F(SelectPlayScreenTest, AChosenModeSlidesOutAndASecondPressIsNotTaken)
{
    OpenVariant(false);
    Settle();
    Press("AssaultMode");
    EXPECT_EQ(screen->GetTarget(), "AssaultMode");
    SGameTime time;
    screen->Input(time);
    EXPECT_FALSE(screen->HandleBackButton()) << "a pending press keeps the back key out";
    for (int i = 0; i < 40 && screen->GetState() == CSelectPlayScreen::STATE_IDLE; ++i)
        Frame(screen, 0.05f);
    EXPECT_EQ(screen->GetState(), CSelectPlayScreen::STATE_CLOSING);
    EXPECT_EQ(screen->GetTarget(), "AssaultMode");
}

TEST_F(SelectPlayScreenTest, AFirstClubVisitExplainsClubRoomsAndItsYesLeadsToTheClub)
{
    profile.FreeClubEntryPeriodMS = 3600000;
    OpenVariant(true);
    Settle();
    Press("CustomClub");
    for (int i = 0; i < 40 && screen->opened.empty(); ++i)
        Frame(screen, 0.05f);
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "ConfirmationScreen");
    EXPECT_NE(screen->opened[0].message.find("once every 1 hour."), std::string::npos);
    EXPECT_EQ(screen->GetState(), CSelectPlayScreen::STATE_IDLE);
    CBaseButton yes(&input, "ConfirmYes_ClubInfo", false);
    SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    screen->ButtonPressed(&yes, click);
    EXPECT_EQ(screen->GetState(), CSelectPlayScreen::STATE_CLOSING);
    EXPECT_EQ(screen->GetTarget(), "CustomClub");
}

TEST_F(SelectPlayScreenTest, BackInThePrivateVariantLeadsToTheFriendsScreen)
{
    OpenVariant(true);
    Settle();
    ASSERT_TRUE(screen->HandleBackButton());
    for (int i = 0; i < 40 && screen->opened.empty(); ++i)
        Frame(screen, 0.05f);
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "PlayWithFriendsScreen");
}
