// A completed login reaches the application through the session's callback: the player's
// analytics id, settings branch, gifts and wallets follow; bank balances are announced or paid.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/AdServer/AdRewardEvent.h"
#include "Framework/NewFramework/Analytics/FrameworkAnalyticsEvent.h"
#include "Framework/NewFramework/Analytics/IAnalytics.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/Data/BankData.h"
#include "Game/Events/BankDataAvailable.h"
#include "Game/Events/Event_ScreenChange.h"
#include "Game/Events/RefreshDebugMenu.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/Online/LoginCallback.h"
#include "tests/Game/StartedGame.h"
#include "tests/Game/TestGame.h"
#include "tests/Support/AnalyticsRecorder.h"
#include "tests/Support/ScopedSignIn.h"

namespace
{
// The device's bank under a known advertising id (this platform has none).
class CKnownDeviceBank : public CBankData
{
public:
    CKnownDeviceBank() : CBankData(true) {}
    std::string GetLocalUserID() const override { return "AD-ID-1"; }
};

class CLoginGame : public CStartedGame
{
public:
    bool& m_bDeviceWalletsLoaded = LoginReactions().DeviceWalletsLoaded();
    bool& m_bPlayerWalletsLoaded = LoginReactions().PlayerWalletsLoaded();
};

class Kesh5GameLoginTest : public StartedGameTest
{
protected:
    CLoginGame* StartWithAnalytics()
    {
        CLoginGame* started = Start<CLoginGame>();
        REZodedudad::Instance()->Add(&analytics, "RECORD", CVersion(), true);
        return started;
    }
    void TearDown() override
    {
        REZodedudad::Instance()->Remove(&analytics);
        StartedGameTest::TearDown();
    }
    // The account signed in until the test ends, with a token already expired.
    static CScopedSignIn SignIn(const std::string& id, const std::string& shortcode)
    {
        BRResponseUser user;
        user.brapiID = id;
        user.shortcode = shortcode;
        return CScopedSignIn(user, "session-" + id, 1);
    }
    // What the session hands its state callback, as the game set it up.
    void ReportLoginState(BRSessionState state)
    {
        LoginCallback(game->GetGamePointers())(BRManager::GetManager()->GetSessionModule(), state, BRError());
    }
    std::vector<std::string> SentNames() const
    {
        std::vector<std::string> names;
        for (const CAnalyticsRecorder::SEvent& event : analytics.events)
            names.push_back(event.name);
        return names;
    }

    CAnalyticsRecorder analytics;
};
} // namespace

TEST_F(Kesh5GameLoginTest, ACompletedLoginGivesThePlayerTheirIdSettingsGiftsAndWallets)
{
    CLoginGame* login = StartWithAnalytics();
    CGameSystemPointers* bag = login->GetGamePointers();
    BRSKUSettings::GetInstance()->SetBuildIDs({"1.0", "Default"});
    login->m_pEventManager->SendEvent(
        std::make_unique<CFrameworkAnalyticsEvent>(new REZodedudadData("early"), false, true));
    ASSERT_EQ(login->GetHeldAnalyticsCount(), 1u);
    login->m_bPlayerWalletsLoaded = true;

    const CScopedSignIn signIn = SignIn("player-1", "short-1");
    ReportLoginState(BRSessionStateOpen);
    // The state is announced through the queue, so it arrives with the next frame.
    EXPECT_EQ(login->GetHeldAnalyticsCount(), 1u);
    Frame(0.016f);

    EXPECT_EQ(analytics.users, (std::vector<std::string>{"player-1"}));
    EXPECT_EQ(SentNames(), (std::vector<std::string>{"early"}));
    EXPECT_EQ(login->GetHeldAnalyticsCount(), 0u);
    EXPECT_FALSE(login->m_bPlayerWalletsLoaded);
    EXPECT_EQ(BRSKUSettings::GetInstance()->GetBuildIDs(), (std::vector<std::string>{"short-1", "1.0", "Default"}));
    EXPECT_NE(bag->m_pPlayerProfile->PubSubStamps["inbox"], 0u);
    EXPECT_TRUE(bag->m_pBankData->HasWallet(Bank::Wallets::Open));
    EXPECT_TRUE(bag->m_pBankData->HasWallet("replay_stats"));
    EXPECT_TRUE(bag->m_pBankData->IsOnlineDataRequested());

    // A later login keeps the first inbox stamp.
    const uint64_t stamp = bag->m_pPlayerProfile->PubSubStamps["inbox"];
    ReportLoginState(BRSessionStateOpen);
    Frame(0.016f);
    EXPECT_EQ(bag->m_pPlayerProfile->PubSubStamps["inbox"], stamp);
}

TEST_F(Kesh5GameLoginTest, ANewAccountIsReportedAsAMergeEvenWithAnalyticsSwitchedOff)
{
    CLoginGame* login = StartWithAnalytics();
    const CScopedSignIn signIn = SignIn("player-2", "short-2");
    REZodedudad::Instance()->m_bEnabled = false;
    login->m_pEventManager->SendEvent(std::make_unique<LoginCompleted>(BRSessionStateOpenNewUser, BRError()));

    ASSERT_EQ(SentNames(), (std::vector<std::string>{"accountmerged"}));
    EXPECT_EQ(analytics.events[0].pairs.at("persisting_userId"), "player-2");
    EXPECT_EQ(analytics.events[0].pairs.at("deprecated_userId"), REZodedudad::Instance()->GetNonZelkID());
    EXPECT_FALSE(REZodedudad::Instance()->m_bEnabled);
}

TEST_F(Kesh5GameLoginTest, AFailedLoginStillCountsAsLoggedInButGivesNoPlayerData)
{
    CLoginGame* login = StartWithAnalytics();
    login->m_bPlayerWalletsLoaded = true;
    login->m_pEventManager->SendEvent(std::make_unique<LoginCompleted>(BRSessionStateClosedLoginFailed, BRError()));
    EXPECT_TRUE(analytics.users.empty());
    EXPECT_TRUE(login->m_bPlayerWalletsLoaded);
    EXPECT_EQ(login->GetGamePointers()->m_pPlayerProfile->PubSubStamps.count("inbox"), 0u);
    // Later analytics records are sent at once.
    login->m_pEventManager->SendEvent(
        std::make_unique<CFrameworkAnalyticsEvent>(new REZodedudadData("late"), false, true));
    EXPECT_EQ(login->GetHeldAnalyticsCount(), 0u);
}

TEST_F(Kesh5GameLoginTest, ThePlayersBalancesAnnounceTheGameStateAgain)
{
    CLoginGame* login = StartWithAnalytics();
    const CScopedSignIn signIn = SignIn("player-3", "short-3");
    CEventRecorder<CRefreshDebugMenu> refreshes(*login->m_pEventManager);
    CEventRecorder<CEvent_ScreenChange> states(*login->m_pEventManager);

    auto unknown = std::make_unique<CBankDataAvailable>();
    unknown->m_sUserId = "someone-else";
    login->m_pEventManager->SendEvent(std::move(unknown));
    EXPECT_TRUE(refreshes.seen.empty());
    EXPECT_FALSE(login->m_bPlayerWalletsLoaded);

    auto mine = std::make_unique<CBankDataAvailable>();
    mine->m_sUserId = "player-3";
    login->m_pEventManager->SendEvent(std::move(mine));
    EXPECT_EQ(refreshes.seen.size(), 1u);
    EXPECT_TRUE(login->m_bPlayerWalletsLoaded);
    ASSERT_EQ(states.seen.size(), 1u);
    EXPECT_EQ(states.seen[0].m_sScreen, login->m_sOnlineStatus);
}

TEST_F(Kesh5GameLoginTest, TheDevicesOfferMedallionsArePaidOutOnce)
{
    CLoginGame* login = StartWithAnalytics();
    CKnownDeviceBank known;
    CBankData* device = &known;
    CBankData* shipped = login->GetGamePointers()->m_pBankDataAlt;
    login->GetGamePointers()->m_pBankDataAlt = device;
    CEventRecorder<CAdRewardEvent> rewards(*login->m_pEventManager);
    const auto balancesArrive = [&](const std::string& user)
    {
        auto event = std::make_unique<CBankDataAvailable>();
        event->m_sUserId = user;
        login->m_pEventManager->SendEvent(std::move(event));
        login->m_pEventManager->ProcessQueue();
    };

    // Balances of nobody, or of another device, change nothing.
    balancesArrive("");
    balancesArrive("AD-ID-2");
    EXPECT_FALSE(login->m_bDeviceWalletsLoaded);

    // Nothing earned: no reward, but the wallets count as loaded.
    balancesArrive("AD-ID-1");
    EXPECT_TRUE(rewards.seen.empty());
    EXPECT_TRUE(login->m_bDeviceWalletsLoaded);

    device->AddValue(Bank::Wallets::Tapjoy, Bank::Currencies::Medallions, 40);
    device->AddValue(Bank::Wallets::Tapjoy, Bank::Currencies::RewardsPending, 2);
    balancesArrive("AD-ID-1");
    ASSERT_EQ(rewards.seen.size(), 1u);
    EXPECT_EQ(rewards.seen[0].m_sZone, "offers");
    EXPECT_EQ(rewards.seen[0].m_sCurrency, "medallions");
    EXPECT_EQ(rewards.seen[0].m_uAmount, 40u);
    EXPECT_EQ(device->GetValue(Bank::Wallets::Tapjoy, Bank::Currencies::Medallions), 0);
    EXPECT_EQ(device->GetValue(Bank::Wallets::Tapjoy, Bank::Currencies::RewardsPending), 0);

    balancesArrive("AD-ID-1");
    EXPECT_EQ(rewards.seen.size(), 1u);
    login->GetGamePointers()->m_pBankDataAlt = shipped;
}
