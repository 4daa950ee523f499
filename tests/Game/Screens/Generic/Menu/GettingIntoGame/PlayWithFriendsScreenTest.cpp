// The play-with-friends screen: the slide, creating a battle, joining one by code, the store and
// going back.
#include "Game/Screens/Generic/Menu/GettingIntoGame/PlayWithFriendsScreen.h"

#include "Game/Events/HideEarnEnergyEvent.h"
#include "Game/Events/HideEarnMedallionsEvent.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/StoreButton.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/SelectPlayScreen.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
// Counts the two hide notices of going back.
class CHideNotices : public CObserver<CHideEarnEnergyEvent>, public CObserver<CHideEarnMedallionsEvent>
{
public:
    void Subscribe(CEventManager* events)
    {
        CObserver<CHideEarnEnergyEvent>::Subscribe(events);
        CObserver<CHideEarnMedallionsEvent>::Subscribe(events);
    }
    void HandleEvent(CHideEarnEnergyEvent* /*event*/) override { ++energy; }
    void HandleEvent(CHideEarnMedallionsEvent* /*event*/) override { ++medallions; }
    int energy = 0;
    int medallions = 0;
};

class PlayWithFriendsScreenTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        bag->m_pPlayerProfile = &profile;
        screen = new CPlayWithFriendsScreen(bag.get());
        menu->Load(screen, nullptr, -1.0f, 0);
        screen->Show();
    }
    void TearDown() override
    {
        notices.Subscribe(nullptr);
        manager.reset();
        bag->m_pPlayerProfile = nullptr;
        PopupFixture::TearDown();
    }
    void Settle()
    {
        for (int i = 0; i < 30; ++i)
            Frame(screen, 0.05f);
    }
    void PressFlashing(const std::string& name)
    {
        CFlashingButton* button = screen->GetButton(name);
        ASSERT_NE(button, nullptr) << name;
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        button->SetClicked();
        button->NotifiyListeners(click);
    }

    CPlayWithFriendsScreen* screen = nullptr; // owned by the screen manager
    CHideNotices notices;
};
} // namespace

TEST_F(PlayWithFriendsScreenTest, TheLargeButtonsSlideInBeforeTheScreenTakesInput)
{
    EXPECT_EQ(screen->GetState(), CPlayWithFriendsScreen::STATE_OPENING);
    EXPECT_FALSE(screen->HandleBackButton()) << "the back key waits for the slide";
    const float half = 512.0f / 2.0f;
    EXPECT_LT(screen->GetButton("CreateMatch")->GetXY().x, 0.0f) << "create starts off the left edge";
    EXPECT_GT(screen->GetButton("JoinMatch")->GetXY().x, 512.0f) << "join starts off the right edge";
    Settle();
    EXPECT_EQ(screen->GetState(), CPlayWithFriendsScreen::STATE_READY);
    EXPECT_FLOAT_EQ(screen->GetButton("CreateMatch")->GetXY().x, half - 25.0f);
    EXPECT_FLOAT_EQ(screen->GetButton("JoinMatch")->GetXY().x, half + 25.0f);
    const float spacing = CPlayWithFriendsScreen::ButtonSpacing();
    EXPECT_FLOAT_EQ(screen->GetButton("JoinMatch")->GetXY().y - screen->GetButton("CreateMatch")->GetXY().y, spacing);
    EXPECT_FLOAT_EQ(screen->GetButton("CreateMatch")->GetXY().y, 384.0f / 2.0f - 5.0f + spacing / 2.0f);
    ASSERT_NE(screen->GetStoreButton(), nullptr);
    EXPECT_EQ(screen->GetStoreButton()->GetName(), "Store");
}

TEST_F(PlayWithFriendsScreenTest, TheTabletLayoutSpacesTheButtonsWider)
{
    struct SCase
    {
        eUserInterfaceParadigm paradigm;
        float spacing;
    };
    const SCase cases[] = {{UIParadigm_Tablet, 40.0f}, {UIParadigm_Phone, 36.0f}};
    for (const SCase& row : cases)
    {
        CGlobalVariables::Instance()->uiParadigm = row.paradigm;
        CGlobalVariables::Instance()->layoutScale = 1.0f;
        CGlobalVariables::Instance()->wideLayoutWidth = 100000;
        EXPECT_FLOAT_EQ(CPlayWithFriendsScreen::ButtonSpacing(), row.spacing) << static_cast<int>(row.paradigm);
    }
}

TEST_F(PlayWithFriendsScreenTest, CreateBattleSlidesOutAfterTheFlashAndOpensThePrivatePlayModes)
{
    Settle();
    PressFlashing("CreateMatch");
    SGameTime time;
    screen->Input(time);
    EXPECT_FALSE(screen->HandleBackButton()) << "a pending press keeps the back key out";
    EXPECT_EQ(screen->GetState(), CPlayWithFriendsScreen::STATE_READY) << "nothing moves before the flash ends";
    for (int i = 0; i < 40 && screen->GetState() == CPlayWithFriendsScreen::STATE_READY; ++i)
        Frame(screen, 0.05f);
    EXPECT_EQ(screen->GetState(), CPlayWithFriendsScreen::STATE_CLOSING);
    EXPECT_EQ(screen->GetCloseTarget(), "SelectPlayScreen");
    for (int i = 0; i < 20 && menu->GetScreenRecursive("SelectPlayScreen") == nullptr; ++i)
        Frame(screen, 0.05f);
    auto* select = dynamic_cast<CSelectPlayScreen*>(menu->GetScreenRecursive("SelectPlayScreen"));
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(select->IsPrivate()) << "only private play is offered";
    EXPECT_EQ(static_cast<CBaseScreen*>(screen)->GetState(), SCREEN_UNLOAD_REQUESTED);
}

TEST_F(PlayWithFriendsScreenTest, JoinBattleOpensTheCodePopupOverTheScreenWhichStays)
{
    Settle();
    PressFlashing("JoinMatch");
    for (int i = 0; i < 40 && menu->GetScreenRecursive("JoinPrivateMatchPopup") == nullptr; ++i)
        Frame(screen, 0.05f);
    ASSERT_NE(menu->GetScreenRecursive("JoinPrivateMatchPopup"), nullptr);
    EXPECT_EQ(screen->GetState(), CPlayWithFriendsScreen::STATE_READY) << "the screen does not slide out";
    EXPECT_FALSE(screen->HandleBackButton()) << "the back key belongs to the popup";
}

TEST_F(PlayWithFriendsScreenTest, TheStoreTakesThePlayerBackHere)
{
    Settle();
    SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    screen->ButtonPressed(screen->GetStoreButton(), click);
    EXPECT_EQ(screen->GetState(), CPlayWithFriendsScreen::STATE_CLOSING) << "no flash wait for the store";
    EXPECT_EQ(screen->GetCloseTarget(), "Store");
    auto* data = dynamic_cast<SStoreScreenData*>(screen->m_pPendingScreenData.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_sReturnScreen, "");
    EXPECT_EQ(data->m_sReturnSubMenu, "PlayWithFriendsScreen");
}

TEST_F(PlayWithFriendsScreenTest, OnlyTheStoreAndThePlayModesAreTakenAndOnlyWhenReady)
{
    auto* early = new SStoreScreenData();
    EXPECT_FALSE(screen->CloseToScreen("StoreScreen", early)) << "refused while sliding in";
    delete early;
    Settle();
    auto* other = new SStoreScreenData();
    EXPECT_FALSE(screen->CloseToScreen("LobbyScreen", other));
    delete other;
    EXPECT_EQ(screen->GetState(), CPlayWithFriendsScreen::STATE_READY);
    EXPECT_TRUE(screen->CloseToScreen("SelectPlayScreen", nullptr));
    EXPECT_EQ(screen->GetCloseTarget(), "SelectPlayScreen");
}

TEST_F(PlayWithFriendsScreenTest, GoingBackHidesTheEnergyOfferOnlyWithFiveEnergyOrMore)
{
    struct SCase
    {
        unsigned long long energy;
        int energyNotices;
    };
    const SCase cases[] = {{4, 0}, {5, 1}};
    for (const SCase& row : cases)
    {
        profile.m_uEnergy = row.energy;
        screen = new CPlayWithFriendsScreen(bag.get());
        menu->Load(screen, nullptr, -1.0f, 0);
        screen->Show();
        Settle();
        notices.energy = 0;
        notices.medallions = 0;
        notices.Subscribe(events);
        ASSERT_TRUE(screen->HandleBackButton()) << row.energy;
        Settle();
        EXPECT_EQ(notices.energy, row.energyNotices) << row.energy;
        EXPECT_EQ(notices.medallions, 1) << row.energy;
        notices.Subscribe(nullptr);
    }
}

TEST_F(PlayWithFriendsScreenTest, TheRegistryMakesTheScreenByName)
{
    CQuibsBaseScreen* made = GetScreenForParadigm("PlayWithFriendsScreen", UIParadigm_Tablet, bag.get());
    EXPECT_NE(dynamic_cast<CPlayWithFriendsScreen*>(made), nullptr);
    delete made;
}
