// The popup of a live match while a player is away: its opening decision, countdowns, buttons and
// the relay's answers.
#include "Game/Screens/Generic/Game/DisconnectScreen.h"

#include <memory>

#include "Framework/NewFramework/Analytics/IAnalytics.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Utilities/Version.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Objects/Multiplayer/ConnectionInfoTracker.h"
#include "Game/Objects/Multiplayer/DisconnectHelper.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Support/AnalyticsRecorder.h"
#include "tests/Support/EventRecorder.h"
#include "tests/Support/ScopedClock.h"

namespace
{
class DisconnectScreenTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        helper.SetGameSystemPointers(bag.get());
        bag->m_pDisconnectHelper = &helper;
        bag->m_pConnectionInfoTracker = &tracker;
        losses.Subscribe(events);
        REZodedudad::Instance()->m_bSendAll = true;
        REZodedudad::Instance()->Add(&analytics, "test", CVersion(1, 0, 0), true);
    }
    void TearDown() override
    {
        losses.Subscribe(nullptr);
        bag->m_pDisconnectHelper = nullptr;
        bag->m_pConnectionInfoTracker = nullptr;
        PopupFixture::TearDown();
    }

    // Opens the popup for the player and lets it slide in.
    CDisconnectScreen* OpenFor(int player)
    {
        SDisconnectScreenData data(player);
        auto* popup = Open<CDisconnectScreen>("DisconnectScreen", &data);
        for (int i = 0; i < 6 && popup->GetSubState() == SUBSTATE_SHOWING; ++i)
            Frame(popup, 0.1f);
        return popup;
    }
    // Seconds of frames, the clock moving with them.
    void Run(CDisconnectScreen* popup, double seconds)
    {
        for (double run = 0.0; run < seconds - 1e-9; run += 0.5)
        {
            clock.Advance(0.5);
            Frame(popup, 0.5f);
        }
    }
    static bool Shown(const CFlashingButton* button) { return button->m_bVisible && !button->IsDisabled(); }

    CManualClock clock{100.0};
    CScopedClock scopedClock{clock};
    CDisconnectHelper helper;
    CConnectionInfoTracker tracker;
    CEventRecorder<CLostGameEvent, int> losses{[](const CLostGameEvent& event) { return event.m_Reason; }};
    CAnalyticsRecorder analytics;
};
} // namespace

TEST_F(DisconnectScreenTest, TheFourthLocalDropLosesAtOnceAndReportsTheLimit)
{
    for (int drop = 0; drop < 4; ++drop)
        helper.OnDisconnect(CDisconnectHelper::eLocal);
    CDisconnectScreen* popup = OpenFor(0);
    EXPECT_EQ(losses.seen, std::vector<int>{CLostGameEvent::Disconnected});
    ASSERT_EQ(analytics.Count("disconnectLimitHit"), 1u);
    EXPECT_EQ(analytics.Named("disconnectLimitHit")[0].pairs.at("limit"), "3");
    EXPECT_EQ(popup->GetMessageText()->GetText(), CDisconnectScreen::kPastLimit);
    EXPECT_TRUE(Shown(popup->GetOkButton()));
    EXPECT_FALSE(Shown(popup->GetQuitButton()));
    EXPECT_FALSE(popup->GetTimeText()->m_bVisible);
    ASSERT_FALSE(tracker.GetReports().empty());
    EXPECT_EQ(tracker.GetReports().back().state, "Lose");

    // Frames and a repeated report after it never lose or report a second time.
    popup->OnDisconnect(CDisconnectHelper::eLocal);
    Run(popup, 5.0);
    EXPECT_EQ(losses.seen.size(), 1u);
    EXPECT_EQ(analytics.Count("disconnectLimitHit"), 1u);
}

TEST_F(DisconnectScreenTest, AMatchThatNeverConnectedLosesWithoutTheLimitEvent)
{
    helper.m_bNeverConnected = true;
    helper.OnDisconnect(CDisconnectHelper::eLocal);
    CDisconnectScreen* popup = OpenFor(0);
    EXPECT_EQ(losses.seen, std::vector<int>{CLostGameEvent::Disconnected});
    EXPECT_EQ(analytics.Count("disconnectLimitHit"), 0u);
    EXPECT_EQ(popup->GetMessageText()->GetText(), CDisconnectScreen::kNeverConnected);
    EXPECT_TRUE(Shown(popup->GetOkButton()));
}

TEST_F(DisconnectScreenTest, TheQuitButtonComesFortyFiveSecondsAfterTheOpponentDroppedAndCostsTheMatch)
{
    helper.OnDisconnect(CDisconnectHelper::eRemote);
    CDisconnectScreen* popup = OpenFor(1);
    EXPECT_EQ(popup->GetMessageText()->GetText(), CDisconnectScreen::kOpponentAway);
    EXPECT_EQ(tracker.GetReports().back().state, "Wait for Reconnect");
    Run(popup, 44.0);
    EXPECT_FALSE(Shown(popup->GetQuitButton())) << "not before the quit time";
    EXPECT_EQ(popup->GetTimeText()->GetText(), "sync...") << "the victory time has passed unreported";
    Run(popup, 1.5);
    ASSERT_TRUE(Shown(popup->GetQuitButton()));
    EXPECT_TRUE(losses.seen.empty());

    SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    popup->GetQuitButton()->SetClicked();
    popup->GetQuitButton()->NotifiyListeners(click);
    for (int i = 0; i < 20 && losses.seen.empty(); ++i)
        Frame(popup, 0.1f);
    EXPECT_EQ(losses.seen, std::vector<int>{CLostGameEvent::Disconnected});
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(DisconnectScreenTest, TheLocalCountdownRunsFromThirtyToZeroAndThenLoses)
{
    helper.OnDisconnect(CDisconnectHelper::eLocal);
    CDisconnectScreen* popup = OpenFor(0);
    EXPECT_EQ(popup->GetMessageText()->GetText(), CDisconnectScreen::kLocalAway);
    EXPECT_EQ(popup->GetTimeText()->GetText(), "Time remaining: 30");
    Run(popup, 20.0);
    EXPECT_EQ(popup->GetTimeText()->GetText(), "Time remaining: 10");
    EXPECT_TRUE(losses.seen.empty());
    Run(popup, 10.0);
    EXPECT_EQ(losses.seen, std::vector<int>{CLostGameEvent::Disconnected});
    EXPECT_NE(popup->GetSubState(), SUBSTATE_SHOWN) << "closing or closed";
}

TEST_F(DisconnectScreenTest, ARefusedReconnectLosesAndAnAcceptedOneWaitsForTheOpponent)
{
    for (const bool accepted : {false, true})
    {
        SCOPED_TRACE(accepted ? "accepted" : "refused");
        losses.seen.clear();
        helper.Reset();
        helper.OnDisconnect(CDisconnectHelper::eLocal);
        CDisconnectScreen* popup = OpenFor(0);
        SReconnectedMatch reply;
        reply.accepted = accepted;
        reply.opponentConnected = true;
        events->SendEvent(std::make_unique<CGameNetworkEvent<eNET_ReconnectedMatch>>(&reply));
        if (!accepted)
        {
            EXPECT_EQ(losses.seen, std::vector<int>{CLostGameEvent::Disconnected});
            EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
            continue;
        }
        EXPECT_TRUE(losses.seen.empty());
        EXPECT_TRUE(helper.IsPlayerConnected(CDisconnectHelper::eLocal));
        EXPECT_EQ(tracker.GetReports().back().state, "Wait for Resume");
        EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN) << "the host's resume closes it";
    }
}

TEST_F(DisconnectScreenTest, TheOpponentGoneForGoodClosesThePopupWithoutALoss)
{
    helper.OnDisconnect(CDisconnectHelper::eRemote);
    CDisconnectScreen* popup = OpenFor(1);
    SNetworkEventData gone(eNET_OpponentDisconnectGone);
    events->SendEvent(std::make_unique<CGameNetworkEvent<eNET_OpponentDisconnectGone>>(&gone));
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
    Frame(popup, 0.1f);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
    EXPECT_TRUE(losses.seen.empty());
}

TEST_F(DisconnectScreenTest, ADeadlineNeverSetIsReportedOnceAndEndsTheWait)
{
    helper.OnDisconnect(CDisconnectHelper::eLocal);
    helper.m_DefeatTime = CDisconnectHelper::kNever;
    CDisconnectScreen* popup = OpenFor(0);
    Run(popup, 2.0);
    EXPECT_EQ(analytics.Count("dcMaxTimeError"), 1u);
    EXPECT_EQ(popup->GetTimeText()->GetText(), "sync...");
    EXPECT_EQ(losses.seen, std::vector<int>{CLostGameEvent::Disconnected});
    EXPECT_TRUE(Shown(popup->GetOkButton())) << "the player can close it";
}

TEST_F(DisconnectScreenTest, TheStatusLineFollowsTheQueue)
{
    const std::pair<int, const char*> cases[] = {{0, "Waiting for internet connection..."},
                                                 {1, "Reconnecting..."},
                                                 {2, ""},
                                                 {3, "Failed to reconnect, retrying..."},
                                                 {4, "Waiting for internet connection..."}};
    for (const auto& [status, text] : cases)
        EXPECT_STREQ(CDisconnectScreen::StatusTextFor(status), text) << status;
    EXPECT_EQ(CDisconnectScreen::StatusTextFor(5), nullptr);
}
