// The wait for a watched match: its status lines, the refusals it explains and the way out.
#include "Game/Screens/Generic/Menu/Replays/SpectateWaitScreen.h"

#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/Matchmaking/MatchmakingEvents.h"
#include "Game/Objects/Matchmaking/States/MatchmakingStateIDs.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySession.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Settings/ReplaySettings.h"
#include "tests/Game/Screens/Generic/Menu/Replays/ReplayBrowserFixture.h"
#include "tests/Support/EventCounter.h"

namespace
{
class SpectateWaitScreenTest : public ReplayBrowserFixture
{
protected:
    CSpectateWaitScreen* OpenWait()
    {
        waitData = std::make_unique<CSpectateWaitScreenData>("ABCDEFG", Replays::SMatchMetadata(), nullptr);
        return Open<CSpectateWaitScreen>("SpectateWaitScreen", waitData.get());
    }
    std::unique_ptr<CSpectateWaitScreenData> waitData;
};
} // namespace

TEST_F(SpectateWaitScreenTest, ARefusalShowsItsAlertAndIsToldWithItsReason)
{
    struct SCase
    {
        bool finished;
        bool full;
        const char* title;
        const char* reason;
    };
    const SCase cases[] = {{true, true, "MATCH FINISHED", "Finished"},
                           {true, false, "MATCH FINISHED", "Finished"},
                           {false, true, "MATCH FULL", "Full"},
                           {false, false, "ERROR", "Error"}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.title);
        analytics.events.clear();
        CSpectateWaitScreen* wait = OpenWait();
        EXPECT_EQ(wait->GetStatusText()->GetText(), "Loading Game...");
        EXPECT_EQ(wait->GetMatchID(), "ABCDEFG");
        CEventManager::SendEvent(events,
                                 std::make_unique<MatchmakingEvents::CSpectateFailedEvent>(row.finished, row.full));
        auto* alert = dynamic_cast<CAlertScreen*>(wait->GetScreenRecursive("AlertScreen"));
        ASSERT_NE(alert, nullptr);
        ASSERT_NE(alert->GetTitleText(), nullptr);
        EXPECT_EQ(alert->GetTitleText()->GetText(), row.title);
        EXPECT_TRUE(wait->IsFinished());
        const auto told = analytics.Named("LMOSpectateFailed");
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].pairs.at("reason"), row.reason);
        EXPECT_EQ(told[0].pairs.at("matchID"), "ABCDEFG");
        // Told once: a second refusal is not heard.
        CEventManager::SendEvent(events,
                                 std::make_unique<MatchmakingEvents::CSpectateFailedEvent>(row.finished, row.full));
        EXPECT_EQ(analytics.Named("LMOSpectateFailed").size(), 1u);
        menu->Unload(wait);
        manager->_Cleanup();
    }
}

TEST_F(SpectateWaitScreenTest, TheAdValueIsTheOpeningsAndBackingOutTakesTheViewBackOnce)
{
    profile.ShowAds = true;
    Replays::Settings::uNumWatchesPerAd = 2;
    Replays::Session::uMatchesViewed = 2; // the opening counted this view after its ad
    CEventCounter<MatchmakingEvents::CFinishedMatchEvent> finished;
    finished.Subscribe(events);
    CSpectateWaitScreen* wait = OpenWait();
    CEventManager::SendEvent(events, std::make_unique<MatchmakingEvents::CSpectateFailedEvent>(false, false));
    ASSERT_EQ(analytics.Named("LMOSpectateFailed").size(), 1u);
    EXPECT_EQ(analytics.Named("LMOSpectateFailed")[0].pairs.at("ad"), "1");
    EXPECT_EQ(analytics.Named("LMOSpectateFailed")[0].pairs.at("sessionMatches"), "2");
    wait->BackOut();
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(Replays::Session::uMatchesViewed, 1u);
    EXPECT_TRUE(Replays::Session::s_bLastMatchViewFailed);
    finished.Subscribe(nullptr);
}

TEST_F(SpectateWaitScreenTest, EachMatchmakingStepHasItsStatusLine)
{
    struct SCase
    {
        int state;
        const char* text;
    };
    const SCase cases[] = {{MatchmakingState::eTestInternetAccess, "Checking connection..."},
                           {MatchmakingState::eConnectToRelay, "Connecting..."},
                           {MatchmakingState::eCleanupMatch, "Cleaning up..."},
                           {MatchmakingState::eSpectateWaiting, "Waiting for response..."}};
    for (const SCase& row : cases)
        EXPECT_STREQ(CSpectateWaitScreen::StatusTextFor(row.state), row.text) << row.state;
    EXPECT_EQ(CSpectateWaitScreen::StatusTextFor(MatchmakingState::eFindMatch), nullptr);
}

TEST_F(SpectateWaitScreenTest, WithoutMatchmakingTheScreenLeavesByItself)
{
    CSpectateWaitScreen* wait = OpenWait();
    EXPECT_EQ(wait->GetState(), SCREEN_RUNNING);
    Frame(wait, 0.1f);
    EXPECT_EQ(wait->GetState(), SCREEN_UNLOAD_REQUESTED);
}

TEST_F(SpectateWaitScreenTest, WhileItWaitsTheScreensBehindItTakeNoInput)
{
    // A screen behind the wait screen, as the browser is, counting the frames it is given input.
    class CInputCounter : public CQuibsBaseScreen
    {
    public:
        using CQuibsBaseScreen::CQuibsBaseScreen;
        void Input(const SGameTime& /*time*/) override { ++inputs; }
        int inputs = 0;
    };
    auto* behind = new CInputCounter("Behind", bag.get());
    menu->Load(behind, nullptr, 0.0f, 0);
    behind->Show();
    const SGameTime time;
    menu->_InputVector(time);
    ASSERT_EQ(behind->inputs, 1) << "the screen behind takes input while nothing is in front of it";

    CSpectateWaitScreen* wait = OpenWait();
    ASSERT_EQ(wait->GetState(), SCREEN_RUNNING);
    menu->_InputVector(time);
    EXPECT_EQ(behind->inputs, 1) << "the screen behind the wait screen was given input";
}
