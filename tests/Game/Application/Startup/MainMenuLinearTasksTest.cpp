// The start-up tasks of the main menu, one at a time, over the started game without services.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Utilities/ProfanityFilter.h"
#include "Framework/NewFramework/Utilities/ProfanityFilterConfig.h"
#include "Game/Events/DisplaySpinnerStatusTextEvent.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/Startup/MainMenuLinearTasks.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/EventRecorder.h"

namespace
{
// The started game with its reachability in the test's hands.
class CReachableGame : public CStartedGame
{
public:
    using CApp::m_eReachability;
};

class MainMenuLinearTasksTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        reachable = Start<CReachableGame>();
        status.Subscribe(Bag()->m_pEventManager);
    }
    void TearDown() override
    {
        status.Subscribe(nullptr);
        SVitalTaskSettings::ResetToDefaults();
        BREndpoints::SetSettings(SBREndpointSettings());
        StartedGameTest::TearDown();
    }
    CGameSystemPointers* Bag() const { return game->GetGamePointers(); }

    CReachableGame* reachable = nullptr;
    CEventRecorder<DisplaySpinnerStatusTextEvent, std::string> status{[](const DisplaySpinnerStatusTextEvent& event)
                                                                      { return event.sText; }};
};
} // namespace

TEST_F(MainMenuLinearTasksTest, TheFirstTaskSaysWhenTheNetworkGoesAndComesBack)
{
    // An address that nothing is asked of here: the task only looks whether there is one.
    SServicesSettings settings;
    settings.url = "http://127.0.0.1:9";
    settings.Apply();
    reachable->m_eReachability = REACH_NOT_REACHABLE;
    vital_tasks::SkuDownloaded task(*Bag());
    task.Start();
    EXPECT_FALSE(task.Update());
    EXPECT_FALSE(task.Update());
    reachable->m_eReachability = REACH_REACHABLE;
    // No settings arrive without services: the task keeps waiting.
    EXPECT_FALSE(task.Update());
    const std::vector<std::string> expected = {"Downloading Vital Data...", "Internet Connection Required",
                                               "Downloading Vital Data..."};
    EXPECT_EQ(status.seen, expected);
}

TEST_F(MainMenuLinearTasksTest, WithoutAServicesAddressTheFirstTaskSaysAtOnceThatItNeedsTheInternet)
{
    ASSERT_FALSE(vital_tasks::SkuDownloaded::HasServicesAddress());
    reachable->m_eReachability = REACH_REACHABLE;
    vital_tasks::SkuDownloaded task(*Bag());
    task.Start();
    EXPECT_FALSE(task.HasStopped());
    EXPECT_FALSE(task.Update());
    EXPECT_FALSE(task.Update());
    const std::vector<std::string> expected = {"Downloading Vital Data...", "Internet Connection Required"};
    EXPECT_EQ(status.seen, expected) << "said once, at the first update";
    // The chain is not run again over it: its words stay.
    EXPECT_TRUE(task.HasStopped());
}

// Where the settings stand when the first task starts (again, after the chain's deadline), and
// whether it asks for them anew: only when nothing runs, nothing is due and nothing arrived.
struct SSettingsAtStart
{
    const char* name;
    bool arrived;
    bool buildIds;
    bool reachable;
    bool asks;
};

TEST_F(MainMenuLinearTasksTest, TheFirstTaskStartedAgainAsksForTheSettingsOnlyWhenNoneRunArriveOrAreDue)
{
    // An address where nothing answers: a download asked for is either out or due for a retry.
    SServicesSettings services;
    services.url = "http://127.0.0.1:9";
    services.Apply();
    const SSettingsAtStart cases[] = {
        {"downloads that gave up", false, true, true, true},
        {"settings that arrived", true, true, true, false},
        {"settings never set up", false, false, true, false},
        {"no network", false, true, false, false},
    };
    for (const SSettingsAtStart& row : cases)
    {
        SCOPED_TRACE(row.name);
        if (row.arrived)
            BRSKUSettings::SetDataForTests(nlohmann::json::object());
        else
            BRSKUSettings::ResetForTests();
        BRSKUSettings* settings = BRSKUSettings::GetInstance();
        if (row.buildIds)
            settings->SetBuildIDs({"live"});
        ASSERT_FALSE(settings->IsDownloading() || settings->IsPendingDownload() || settings->IsPendingRetry());
        reachable->m_eReachability = row.reachable ? REACH_REACHABLE : REACH_NOT_REACHABLE;

        vital_tasks::SkuDownloaded task(*Bag());
        task.Start();
        EXPECT_EQ(settings->IsDownloading() || settings->IsPendingDownload() || settings->IsPendingRetry(), row.asks);
        EXPECT_EQ(settings->HasCompleted(), row.arrived);
    }
    BRSKUSettings::ResetForTests();
}

TEST_F(MainMenuLinearTasksTest, FailedOnlineChecksRetryUntilTheyGiveUp)
{
    CApp::m_gameTime.tWallClock = 1000;
    vital_tasks::DeviceSignIn task(*Bag());
    task.Start(); // nobody is signed in: it would finish at once, but the answers still count
    const BRError error(BRERROR_HTTP, "refused", "ERR_TEST", "", 500);

    CApp::m_gameTime.tWallClock = 1014;
    task.OnOnlineCheckFinished(&error, BRResponseUserOnlineCheck());
    EXPECT_EQ(status.seen.back(), "Retrying sign in...");
    EXPECT_FALSE(task.HasStopped());

    CApp::m_gameTime.tWallClock = 1015;
    task.OnOnlineCheckFinished(&error, BRResponseUserOnlineCheck());
    EXPECT_EQ(status.seen.back(), "Having trouble signing in.\nPlease try again later.");
    EXPECT_TRUE(task.HasStopped());

    // No further check is made.
    const size_t shown = status.seen.size();
    CApp::m_gameTime.fDeltaTime = 5.0f;
    task.Update();
    task.Update();
    EXPECT_EQ(status.seen.size(), shown);
}

TEST_F(MainMenuLinearTasksTest, DownloadedWordListsReadEveryKeyAsOptional)
{
    using Task = vital_tasks::CFetchProfanityFilterConfigTask;
    auto empty = Task::ReadConfig("{}");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->whitelist.empty());
    EXPECT_TRUE(empty->blacklist.empty());
    EXPECT_TRUE(empty->interspersals.empty());
    EXPECT_TRUE(empty->template_.empty());
    EXPECT_TRUE(empty->subs.empty());

    for (const char* refused :
         {"[]", "[\"grot\"]", "not json", "{\"blacklist\": [1]}", "{\"subs\": []}", "{\"template\": 3}"})
        EXPECT_EQ(Task::ReadConfig(refused), nullptr) << refused;

    // An empty key has no first byte; of two keys with one first byte, the later in key order wins.
    auto subs = Task::ReadConfig(R"({"subs": {"": "x", "ab": "1", "ac": "2"}, "blacklist": ["grot"]})");
    ASSERT_NE(subs, nullptr);
    EXPECT_EQ(subs->subs.size(), 1u);
    EXPECT_EQ(subs->subs['a'], "2");
    EXPECT_EQ(subs->blacklist, std::vector<std::string>{"grot"});
}

TEST_F(MainMenuLinearTasksTest, AFailedDownloadInstallsTheBuiltInList)
{
    vital_tasks::CFetchProfanityFilterConfigTask task(*Bag());
    task.ProfanityConfigDownloaded(false, "", "", nullptr);
    EXPECT_TRUE(task.Update());
    CProfanityFilterConfig* installed = Bag()->m_pProfanityFilterConfig;
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(CProfanityFilter::s_pFallbackConfig, installed);
    CProfanityFilterConfig defaults;
    defaults.LoadDefaults();
    EXPECT_EQ(installed->blacklist, defaults.blacklist);
}

TEST_F(MainMenuLinearTasksTest, TheChainHoldsTheFourteenTasksInOrder)
{
    std::shared_ptr<CompoundTask> chain = make_main_menu_vital_tasks(*Bag());
    EXPECT_EQ(chain->GetQueueSize(), 14u);
    // Without a network the first task holds the others back.
    reachable->m_eReachability = REACH_NOT_REACHABLE;
    chain->Start();
    EXPECT_FALSE(chain->Update());
    EXPECT_EQ(chain->GetQueueSize(), 14u);
    EXPECT_EQ(status.seen.back(), "Internet Connection Required");
}

namespace
{
// The alerts the tasks queue for the menu.
class CQueuedAlerts : public CObserver<COpenMenuPopupEvent>
{
public:
    void HandleEvent(COpenMenuPopupEvent* event, bool& /*handled*/) override
    {
        if (const auto* alert = dynamic_cast<const SAlertScreenData*>(event->pScreenData.get()))
            texts.push_back(alert->title + "|" + alert->message);
    }
    std::vector<std::string> texts;
};

Tournament::STournamentPublicData ListedTournament(const std::string& id, const std::string& version)
{
    Tournament::STournamentPublicData listed(id); // with this client's versions
    listed.creator = "someone";
    listed.tournamentVersion = version;
    return listed;
}
} // namespace

TEST_F(MainMenuLinearTasksTest, TheActiveTournamentIsKeptOrLeftByHowItsVersionsCompareWithThisClients)
{
    const std::string ours = Tournament::Settings::GetTournamentVersion();
    struct SCase
    {
        std::string version;
        bool left;
        uint32_t title; // 0: no alert
    };
    const SCase cases[] = {
        {ours, false, 0u},
        {ours + "1", true, 215u},                    // longer: incompatible whatever the order
        {std::string(ours.size(), '9'), true, 219u}, // ours sorts before it
        {std::string(ours.size(), '0'), true, 217u}, // ours sorts after it
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.version);
        CQueuedAlerts alerts;
        alerts.Subscribe(Bag()->m_pEventManager);
        Bag()->m_pPlayerProfile->ActiveTournamentID = "T1";
        vital_tasks::TournamentCheck task(*Bag());
        task.Start(); // without services the look-up fails at once: not found
        EXPECT_EQ(status.seen.back(), "Checking Tournament Data...");
        task.OnAnswer(std::make_shared<Tournament::STournamentPublicData>(ListedTournament("T1", c.version)), false);
        EXPECT_TRUE(task.Update());
        EXPECT_EQ(Bag()->m_pPlayerProfile->ActiveTournamentID.empty(), c.left);
        const CLoc* loc = Bag()->m_pLoc;
        if (c.title == 0)
            EXPECT_TRUE(alerts.texts.empty());
        else
        {
            ASSERT_EQ(alerts.texts.size(), 1u);
            EXPECT_EQ(alerts.texts[0], loc->GetText(c.title) + "|" + loc->GetText(c.title + 1));
        }
        alerts.Subscribe(nullptr);
    }
}

TEST_F(MainMenuLinearTasksTest, ATournamentNotFoundChangesNothingAndNoActiveTournamentFinishesAtOnce)
{
    vital_tasks::TournamentCheck none(*Bag());
    none.Start();
    EXPECT_TRUE(none.Update());
    EXPECT_TRUE(status.seen.empty());

    Bag()->m_pPlayerProfile->ActiveTournamentID = "T1";
    Bag()->m_pPlayerProfile->ActiveOpenTournamentID = "O1";
    vital_tasks::TournamentCheck task(*Bag());
    task.Start(); // without services each look-up answers "not found" at once
    EXPECT_TRUE(task.Update());
    EXPECT_EQ(Bag()->m_pPlayerProfile->ActiveTournamentID, "T1");
    EXPECT_EQ(Bag()->m_pPlayerProfile->ActiveOpenTournamentID, "O1");
}

TEST_F(MainMenuLinearTasksTest, TheInboxCheckFinishesAtOnceSignedOutAndOnTheInboxsAnswerSignedIn)
{
    vital_tasks::ExistingTournamentCheck signedOut(*Bag());
    signedOut.Start();
    EXPECT_TRUE(signedOut.Update());

    // Whatever the answer, the check is over once it came; the service acts on it.
    vital_tasks::ExistingTournamentCheck task(*Bag());
    Tournament::IsInTournamentEvent answer(true, nullptr, "T7", "", "", 12);
    bool handled = false;
    task.HandleEvent(&answer, handled);
    EXPECT_TRUE(task.Update());
}
