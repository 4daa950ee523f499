// The main menu's frame step, headless over the shipped pack: the match network queue handed on,
// queued purchases granted once the menu is past its start-up, invitations polled and announced
// only where nothing is in the way, the challenge and daily-spin buttons counting down, and a
// ladder season taken up as it begins.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/Events/SKUFieldUpdatedEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Application/Purchases/QueuedProductInfo.h"
#include "Game/Screens/Generic/Menu/DailySpinPopup.h"
#include "Game/Screens/Generic/Menu/MainMenuInviteGate.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Game/Screens/Generic/Menu/LiveChallenge.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/EventRecorder.h"
#include "tests/Support/EventCounter.h"
#include "tests/Support/ScopedClock.h"

namespace
{
// The menu, counting the polls for invitations it makes.
class CPollCountingMenu : public CMainMenuScreen
{
public:
    using CMainMenuScreen::CMainMenuScreen;
    void CheckForInvites(const std::string& requesterTag) override
    {
        ++polls;
        CMainMenuScreen::CheckForInvites(requesterTag);
    }
    int polls = 0;
};

class MainMenuFrameTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        Start();
    }
    void TearDown() override
    {
        g_bSkipGameConnection = false;
        DailySpinPopup::Settings::Reset();
        CMainMenuScreen::ResetRunFlags();
        StartedGameTest::TearDown();
    }

    CGameSystemPointers* Bag() const { return game->GetGamePointers(); }

    // Set by a test that needs time to stand still; the tear-down puts the system clock back.
    CManualClock frozen;

    CPollCountingMenu* Open()
    {
        auto* menu = new CPollCountingMenu(Bag());
        game->m_pScreenManager->Load(menu, new SMainMenuScreenData(), 0.0f, SCREEN_FLAG_REPLACE_CHILDREN);
        // A frame of the game, which takes away what the menu replaced.
        Frame(0.0f);
        return menu;
    }

    static void Step(CMainMenuScreen* menu)
    {
        SGameTime time;
        time.fDeltaTime = 1.0f / 30.0f;
        menu->Process(time);
    }

    // A plain screen of that name under the screen manager, beside the menu.
    CBaseScreen* OpenBeside(const std::string& name)
    {
        auto* screen = new CBaseScreen(name);
        game->m_pScreenManager->Load(screen, nullptr, 0.0f, 0);
        return screen;
    }
};
} // namespace

TEST_F(MainMenuFrameTest, EachFrameTheMenuAndItsParentTakeTheMatchNetworkQueue)
{
    CMainMenuScreen* menu = Open();
    CLegacyNetworkQueue queue{nullptr, 60.0f, 2.0f, 1446, true, false};
    CLegacyNetworkQueue* before = Bag()->m_pNetworkQueue;
    Bag()->m_pNetworkQueue = &queue;
    Step(menu);
    EXPECT_EQ(menu->m_pNetworkQueue, &queue);
    EXPECT_EQ(game->m_pScreenManager->m_pNetworkQueue, &queue);
    // A screen loaded under the parent afterwards starts with it.
    CBaseScreen* later = OpenBeside("LaterScreen");
    EXPECT_EQ(later->m_pNetworkQueue, &queue);
    // Networking stopped: they let it go too.
    Bag()->m_pNetworkQueue = nullptr;
    Step(menu);
    EXPECT_EQ(menu->m_pNetworkQueue, nullptr);
    EXPECT_EQ(game->m_pScreenManager->m_pNetworkQueue, nullptr);
    Bag()->m_pNetworkQueue = before;
    game->m_pScreenManager->m_pNetworkQueue = before;
}

TEST_F(MainMenuFrameTest, InvitationsArePolledOnlyWhileNoMatchLobbyOrSpectatedWaitIsUp)
{
    const struct
    {
        const char* screen; // open beside the menu; null for none
        bool skipConnection;
        bool polls;
    } cases[] = {
        {nullptr, false, true},
        {"ZelkMatchmakingScreen", false, false},
        {"LobbyScreen", false, false},
        {"SpectateWaitingScreen", false, false},
        {nullptr, true, false},
        // The save-conflict popup stops the handling of an invitation, not the polling.
        {"SaveDataScreen", false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.screen ? c.screen : (c.skipConnection ? "no game connection" : "nothing"));
        CPollCountingMenu* menu = Open();
        ASSERT_EQ(game->m_pScreenManager->GetScreenRecursive("LobbyScreen"), nullptr) << "left by an earlier case";
        menu->ChangeState(CMainMenuScreen::eMM_Idle);
        if (c.screen)
            OpenBeside(c.screen);
        g_bSkipGameConnection = c.skipConnection;
        Step(menu);
        g_bSkipGameConnection = false;
        EXPECT_EQ(menu->polls > 0, c.polls);
    }
}

TEST_F(MainMenuFrameTest, AnInvitationIsAnnouncedOnlyFromASettledMenuWithNothingInTheWay)
{
    const struct
    {
        CMainMenuScreen::eState state;
        const char* screen; // open beside the menu; null for none
        bool queuedPopup;
        bool announced;
    } cases[] = {
        {CMainMenuScreen::eMM_Idle, nullptr, false, true},
        {CMainMenuScreen::eMM_SubMenu, nullptr, false, true},
        {CMainMenuScreen::eMM_InScreen, nullptr, false, true},
        // The opening: the start-up's words stay alone.
        {CMainMenuScreen::eMM_StartupTasks, nullptr, false, false},
        {CMainMenuScreen::eMM_ShowMenu, nullptr, false, false},
        {CMainMenuScreen::eMM_Idle, "ZelkMatchmakingScreen", false, false},
        {CMainMenuScreen::eMM_Idle, "LobbyScreen", false, false},
        {CMainMenuScreen::eMM_Idle, "LoadingScreen", false, false},
        {CMainMenuScreen::eMM_Idle, "AlertScreen", false, false},
        {CMainMenuScreen::eMM_InScreen, nullptr, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " over " << (c.screen ? c.screen : "nothing")
                                        << (c.queuedPopup ? " with a popup queued" : ""));
        CMainMenuScreen* menu = Open();
        ASSERT_EQ(game->m_pScreenManager->GetScreenRecursive("LobbyScreen"), nullptr) << "left by an earlier case";
        menu->ForceState(c.state);
        if (c.screen)
            OpenBeside(c.screen);
        if (c.queuedPopup)
        {
            // Over a full screen the queue is not served: the request stays queued.
            COpenMenuPopupEvent request("GiftScreen", -10, nullptr, true, true);
            bool handled = false;
            menu->HandleEvent(&request, handled);
            ASSERT_TRUE(menu->GetPopupsQueued());
        }
        CEventCounter<MatchmakingEvents::CNotifyInvitedPrivateGamesEvent> announcements;
        announcements.Subscribe(Bag()->m_pEventManager);
        Step(menu);
        announcements.Unsubscribe(Bag()->m_pEventManager);
        EXPECT_EQ(announcements.count > 0, c.announced);
    }
}

TEST_F(MainMenuFrameTest, TheDailySpinButtonSaysSpinWhileASpinIsDueAndCountsDownToTheNextOtherwise)
{
    // The clocks stand still, so that the countdown reads a whole day.
    const CScopedClock scopedClock(frozen);
    DailySpinPopup::Settings::Enabled = true;
    DailySpinPopup::Settings::SpinResetDuration = 86'400'000;
    BRManager::GetManager()->StoreServerTime(int64_t{1'800'000'000'000});
    CPlayerProfileV1* profile = Bag()->m_pPlayerProfile;
    ASSERT_NE(profile, nullptr);
    profile->LastDailySpin = 0;
    profile->DailySpins = 0;

    CMainMenuScreen* menu = Open();
    CCompoundSpriteButton* button = menu->GetDailySpinButton();
    ASSERT_NE(button, nullptr);
    const auto label = [button]() -> std::string
    {
        for (const CBasePositionableObject& child : button->GetChildren())
        {
            if (const auto* text = dynamic_cast<const CTextObject*>(&child))
                return text->GetText();
        }
        return "(no label)";
    };
    EXPECT_EQ(label(), "0") << "before the first frame";

    // Due: the wheel turns and says so.
    Step(menu);
    EXPECT_EQ(label(), "SPIN!");
    EXPECT_TRUE(button->m_bVisible);

    // Spun: the time to the next one, a day away.
    ASSERT_TRUE(profile->UseSpin());
    Step(menu);
    ASSERT_NE(menu->m_pLoc, nullptr);
    EXPECT_EQ(label(), menu->m_pLoc->GetTimeDisplay(86'400));
    EXPECT_NE(label(), "SPIN!");

    // A spin won elsewhere is due at once.
    profile->AddSpins(1);
    Step(menu);
    EXPECT_EQ(label(), "SPIN!");

    // The wheel switched off by the settings: the button goes.
    DailySpinPopup::Settings::Enabled = false;
    Step(menu);
    EXPECT_FALSE(button->m_bVisible);
}

TEST_F(MainMenuFrameTest, APurchaseQueuedWhileTheMenuStartsIsGrantedOnceItIsPastItsStartUp)
{
    CPlayerProfileV1* profile = Bag()->m_pPlayerProfile;
    ASSERT_NE(profile, nullptr);
    profile->Load(game->m_pFileIO, false);
    profile->Validate();
    ASSERT_TRUE(profile->IsValid());
    const uint64_t energy = profile->m_uEnergy;
    game->m_vQueuedPurchases.push_back(QueuedProductInfo{"keshvornix_smallenergy", "", "grant-1"});

    // The start-up: the purchase waits.
    CMainMenuScreen* menu = Open();
    menu->ForceState(CMainMenuScreen::eMM_StartupTasks);
    Step(menu);
    EXPECT_EQ(profile->m_uEnergy, energy);

    // Past it: granted, once.
    menu->ForceState(CMainMenuScreen::eMM_TitleIntro);
    Step(menu);
    EXPECT_EQ(profile->m_uEnergy, energy + 20);
    Step(menu);
    EXPECT_EQ(profile->m_uEnergy, energy + 20);
}

TEST_F(MainMenuFrameTest, TheChallengeButtonsCountdownMovesOnWhileASubMenuIsOpen)
{
    BRManager::GetManager()->StoreServerTime(int64_t{1'800'000'000'000});
    CMainMenuScreen* menu = Open();
    LoadALiveChallenge(*menu);
    ASSERT_NE(menu->GetChallengeTimeText(), nullptr);
    menu->ForceState(CMainMenuScreen::eMM_SubMenu);
    Step(menu);
    const std::string before = menu->GetChallengeTimeText()->GetText();
    ASSERT_FALSE(before.empty());

    // An hour later, the sub-menu still open.
    BRManager::GetManager()->StoreServerTime(int64_t{1'800'000'000'000} + 3'600'000);
    Step(menu);
    EXPECT_NE(menu->GetChallengeTimeText()->GetText(), before);
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_SubMenu);
}

TEST_F(MainMenuFrameTest, ALadderSeasonThatBeginsWhileTheMenuIsIdleIsTakenAndAnnouncedOnce)
{
    const int64_t now = 1'800'000'000'000;
    BRManager::GetManager()->StoreServerTime(now);
    CMainMenuScreen* menu = Open();
    menu->ChangeState(CMainMenuScreen::eMM_Idle);
    Step(menu);
    CEventRecorder<CSKUFieldUpdatedEvent> fields(Bag()->m_pEventManager);

    // The season's event arrives with the live events; its window has begun.
    CSpecialEvents::Get()->LoadSpecialEventList(nlohmann::json::array(
        {{{"type", CVornixSpecialEvents::LADDER_SEASON},
          {"start", now - 1000},
          {"end", now + 86'400'000},
          {"id", "spring-event"},
          {"rewards", nlohmann::json::array()},
          {"metadata", {{"SeasonName", "Spring"}, {"SeasonId", "spring"}, {"Banding", nlohmann::json::array()}}}}}));
    Step(menu);
    Step(menu);
    EXPECT_EQ(Bag()->m_pPlayerProfile->CurrentSeason.sID, "spring");
    int announced = 0;
    for (const CSKUFieldUpdatedEvent& field : fields.seen)
        announced += field.m_sField == "ladderEvents" ? 1 : 0;
    EXPECT_EQ(announced, 1) << "once for the change, not once a frame";
}
