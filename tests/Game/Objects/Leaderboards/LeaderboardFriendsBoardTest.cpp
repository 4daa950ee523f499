// test-labels: threads
// The friends board against the services double: the friend list's friends with accounts are
// looked up on this week's world board with the player, and only they are ranked; last week's
// friends reward is the band of the player's place among them.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/Networking/BRAPI/BRMassUserLookup.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/CurrentLeaderboardIDEvent.h"
#include "Game/Objects/Leaderboards/LeaderboardFetchTasks.h"
#include "Game/Objects/Profile/Friends/BRFriendList.h"
#include "Game/Objects/Profile/Leaderboards/LeaderboardSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/BankPurseDouble.h"
#include "tests/Support/ScopedSignIn.h"

namespace
{
namespace EType = NLeaderboard::EType;

class CFriendsReachableApp : public CApp
{
public:
    std::string GetGameId() const override { return "kesh5-test"; }
    eREACH_Availability GetGoogleReachable() override { return REACH_REACHABLE; }
};

// A social service of two friends, "1" and "2".
class CTwoFriendsService : public IFriendService
{
public:
    bool IsUserAuthenticated() const override { return true; }
    void AuthenticateUser() override {}
    std::string GetUserIdentifier() const override { return "token"; }
    bool CanInviteFriends() const override { return true; }
    void InviteFriends(const std::string& /*text*/) override {}
    void RefreshFriendInfo() const override {}
    bool IsFriendDataReady() const override { return true; }
    std::vector<std::string> Friends() const override { return {"1", "2"}; }
    BRFriendInfo GetFriendInfo(const std::string& id) const override
    {
        BRFriendInfo info;
        info.service = "fb";
        info.providerIds["fb"] = "fb_" + id;
        info.name = id == "1" ? "Ann" : "Bob";
        return info;
    }
};

// The friend list signed in to that service, whose accounts the lookup finds as the test says.
class CDoubleFriendList : public BRFriendList
{
public:
    BRMassUserLookup* lookup = nullptr;
    std::map<std::string, std::pair<std::string, std::string>> accounts; // key → account id, name
    int searches = 0;

protected:
    BRSessionState GetSessionState() const override { return BRSessionStateOpen; }
    std::vector<std::string> GetSignedInProviders() const override { return {"fb"}; }
    void LinkService(eBRLoginService /*service*/) override {}
    void SearchKeys(const std::vector<std::string>& keys) override
    {
        ++searches;
        BRResponseUserSearch response;
        for (const std::string& key : keys)
        {
            const auto found = accounts.find(key);
            if (found == accounts.end())
                continue;
            BRResponseUser& user = response.users[key];
            user.brapiID = found->second.first;
            user.displayName = found->second.second;
            user.providersAvailable = {"fb"};
        }
        lookup->SearchForIdsFromProivderIDsResponse(nullptr, response);
    }
};

class LeaderboardFriendsBoardTest : public PurseDouble::CBankPurseDouble
{
protected:
    void SetUp() override
    {
        PurseDouble::CBankPurseDouble::SetUp();
        NLeaderboard::SSettings::ResetToDefaults();
        NLeaderboard::SSettings::bSettingsInitialised = true;
        bag.m_pApp = &app;
        bag.m_pPlayerProfile = &profile;
        bag.m_pMassUserLookup = &lookup;
        profile.Name = "Me";
        const int64_t now = static_cast<int64_t>(std::time(nullptr)) * 1000;
        BRManager::GetManager()->StoreServerTime(now);
        NLeaderboard::CCurrentLeaderboardIDEvent record(true, 0, "", Board());
        record.m_uUpdatedAtMS = static_cast<uint64_t>(BRManager::GetTimeMS());
        record.m_uRemainingMS = 3600000;
        profile.CurrentLeaderboard = record;
    }
    void TearDown() override
    {
        bag.m_pApp = nullptr;
        bag.m_pPlayerProfile = nullptr;
        bag.m_pMassUserLookup = nullptr;
        bag.Nullify();
        NLeaderboard::SSettings::ResetToDefaults();
        PurseDouble::CBankPurseDouble::TearDown();
    }
    static std::string Board()
    {
        return "WeeklyMedallions:" + std::to_string(static_cast<int64_t>(std::time(nullptr)) / (7 * 24 * 3600));
    }
    static std::string LastWeek()
    {
        return "WeeklyMedallions:" + std::to_string(static_cast<int64_t>(std::time(nullptr)) / (7 * 24 * 3600) - 1);
    }
    void Seed(const std::string& holder, int64_t score, const std::string& board = Board())
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Post("/_double/leaderboard/score",
                                  nlohmann::json{{"leaderboardID", board}, {"holder", holder}, {"score", score}}.dump(),
                                  "application/json");
        ASSERT_TRUE(result && result->status == 200);
    }
    void SignIn(const PurseDouble::SPursePlayer& player)
    {
        BRManager::GetManager()->GetSessionModule()->StoreAccessToken(
            BRAccessToken(BRMessageSession{player.session, 4102444800000ull}));
        BRSession::GetActiveSession()->SetUserDetails(BRResponseUser{player.brapiID});
    }

    // The friend list signed in to the two friends' service.
    void Connect(CDoubleFriendList& friends)
    {
        friends.Initialise(&bag);
        friends.m_bPeriodicRefresh = false;
        friends.AddService(BRLOGIN_FACEBOOK, std::make_shared<CTwoFriendsService>(), "fb", "Facebook");
    }

    CFriendsReachableApp app;
    CPlayerProfileV1 profile;
    BRMassUserLookup lookup;
    CGameSystemPointers bag{IBasePointers()};
};

// A result task whose friends board is ranked through the test's friend list.
class CFriendsResultTask : public NLeaderboard::CFetchLeaderboardResultTask
{
public:
    using CFetchLeaderboardResultTask::CFetchLeaderboardResultTask;
    std::function<std::unique_ptr<BRFriendList>()> makeFriends;

protected:
    std::unique_ptr<BRFriendList> MakeFriendList() override { return makeFriends(); }
};
} // namespace

TEST_F(LeaderboardFriendsBoardTest, TheFriendsWithAccountsAreRankedWithThePlayerOnTheWorldBoard)
{
    const PurseDouble::SPursePlayer me = MakePlayer("Me", 1);
    const PurseDouble::SPursePlayer ann = MakePlayer("Ann", 1);
    const PurseDouble::SPursePlayer bob = MakePlayer("Bob", 1);
    const PurseDouble::SPursePlayer cy = MakePlayer("Cy", 1);
    const CScopedSignIn signIn(me.session, me.brapiID);
    Seed(me.brapiID, 60);
    Seed(ann.brapiID, 90);
    Seed(bob.brapiID, 40);
    Seed(cy.brapiID, 500); // not a friend

    CDoubleFriendList friends;
    friends.lookup = &lookup;
    friends.accounts = {{"fb_1", {ann.brapiID, "Ann"}}, {"fb_2", {bob.brapiID, "Bob"}}};
    Connect(friends);

    NLeaderboard::SLeaderboardInfo board(EType::FRIENDS, NLeaderboard::CURRENT, "", "", false);
    NLeaderboard::EError::Enum error = NLeaderboard::EError::NONE;
    NLeaderboard::CFetchTopScoresTask task(&bag, board, error, &friends);
    task.Start();
    ASSERT_TRUE(StepUntil([this] { http->Process(); }, [&task] { return task.Update(); }));
    EXPECT_EQ(error, NLeaderboard::EError::NONE);
    EXPECT_EQ(friends.searches, 1);
    ASSERT_EQ(board.entries.size(), 3u) << "the two friends and the player, nobody else";
    EXPECT_EQ(board.entries[0].displayName, "Ann");
    EXPECT_EQ(board.entries[0].score, 90);
    EXPECT_EQ(board.entries[0].rank, 0);
    EXPECT_EQ(board.entries[1].userID, me.brapiID);
    EXPECT_EQ(board.entries[1].rank, 1);
    EXPECT_EQ(board.entries[2].displayName, "Bob");
    EXPECT_EQ(board.entries[2].rank, 2);
}

TEST_F(LeaderboardFriendsBoardTest, WithoutFriendsWithAccountsTheBoardSaysNoFriends)
{
    const PurseDouble::SPursePlayer me = MakePlayer("Me", 1);
    const CScopedSignIn signIn(me.session, me.brapiID);
    CDoubleFriendList friends;
    friends.lookup = &lookup; // nobody's account is found
    Connect(friends);

    NLeaderboard::SLeaderboardInfo board(EType::FRIENDS, NLeaderboard::CURRENT, "", "", false);
    NLeaderboard::EError::Enum error = NLeaderboard::EError::NONE;
    NLeaderboard::CFetchTopScoresTask task(&bag, board, error, &friends);
    task.Start();
    ASSERT_TRUE(StepUntil([this] { http->Process(); }, [&task] { return task.Update(); }));
    EXPECT_EQ(error, NLeaderboard::EError::NO_FRIENDS);
    EXPECT_TRUE(board.entries.empty());
}

TEST_F(LeaderboardFriendsBoardTest, TheFriendsBandsNeedAConnectedServiceAndWaitForNoFile)
{
    const PurseDouble::SPursePlayer me = MakePlayer("Me", 1);
    const CScopedSignIn signIn(me.session, me.brapiID);

    // No friend service at all: nobody to band.
    CDoubleFriendList none;
    none.lookup = &lookup;
    NLeaderboard::SLeaderboardInfo unbanded(EType::FRIENDS, NLeaderboard::CURRENT, "", "", false);
    NLeaderboard::EError::Enum noneError = NLeaderboard::EError::NONE;
    NLeaderboard::CFetchBandingTask noService(&bag, unbanded, noneError, &none);
    noService.Start();
    EXPECT_TRUE(noService.Update());
    EXPECT_EQ(noneError, NLeaderboard::EError::NO_FRIENDS);

    // A connected one: the bands are ready at once, with no file to wait for.
    CDoubleFriendList friends;
    friends.lookup = &lookup;
    Connect(friends);
    NLeaderboard::SLeaderboardInfo board(EType::FRIENDS, NLeaderboard::CURRENT, "", "", false);
    NLeaderboard::EError::Enum error = NLeaderboard::EError::NONE;
    NLeaderboard::CFetchBandingTask task(&bag, board, error, &friends);
    task.Start();
    EXPECT_TRUE(task.Update()) << "finished without waiting for the deadline";
    EXPECT_EQ(error, NLeaderboard::EError::NONE);
}

TEST_F(LeaderboardFriendsBoardTest, LastWeeksFriendsRewardIsTheBandOfThePlayersPlaceAmongTheFriends)
{
    const PurseDouble::SPursePlayer me = MakePlayer("Me", 1);
    const PurseDouble::SPursePlayer ann = MakePlayer("Ann", 1);
    const PurseDouble::SPursePlayer bob = MakePlayer("Bob", 1);
    const PurseDouble::SPursePlayer cy = MakePlayer("Cy", 1);
    SignIn(me);
    // Last week's board decides; this week's says otherwise.
    Seed(me.brapiID, 60, LastWeek());
    Seed(ann.brapiID, 90, LastWeek());
    Seed(bob.brapiID, 40, LastWeek());
    Seed(cy.brapiID, 500, LastWeek()); // not a friend
    Seed(me.brapiID, 10);
    Seed(bob.brapiID, 900);
    // The first place among friends, then the next two.
    profile.PreviousWeeklyRewards[EType::FRIENDS] =
        R"([{"banding":0,"medallions":300},{"banding":2,"medallions":100}])";

    int made = 0;
    const auto friendList = [&]
    {
        ++made;
        auto friends = std::make_unique<CDoubleFriendList>();
        friends->lookup = &lookup;
        friends->accounts = {{"fb_1", {ann.brapiID, "Ann"}}, {"fb_2", {bob.brapiID, "Bob"}}};
        Connect(*friends);
        return std::unique_ptr<BRFriendList>(std::move(friends));
    };
    // One result task of last week's friends board, run until it has finished.
    struct SResult
    {
        std::unique_ptr<SWeeklyAwardInfo> award;
        NLeaderboard::EError::Enum error = NLeaderboard::EError::NONE;
        NLeaderboard::SEntry entry;
    };
    const auto run = [&](SResult& result)
    {
        CFriendsResultTask task(&bag, LastWeek(), EType::FRIENDS, &result.award, &result.error, &result.entry);
        task.makeFriends = friendList;
        task.Start();
        ASSERT_TRUE(StepUntil([this] { http->Process(); }, [&task] { return task.Update(); }));
    };
    SResult mine;
    run(mine);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(mine.error, NLeaderboard::EError::NONE) << NLeaderboard::EError::FlagToString(mine.error);
    EXPECT_EQ(mine.entry.userID, me.brapiID);
    EXPECT_EQ(mine.entry.score, 60);
    EXPECT_EQ(mine.entry.rank, 1) << "behind Ann, ahead of Bob; Cy is no friend";
    EXPECT_EQ(mine.entry.banding, 1);
    ASSERT_NE(mine.award, nullptr);
    EXPECT_EQ(mine.award->medallions, 100u);

    // A player without a score last week has no place among the friends: no reward.
    const PurseDouble::SPursePlayer dee = MakePlayer("Dee", 1);
    SignIn(dee);
    SResult unscored;
    run(unscored);
    EXPECT_EQ(unscored.error, NLeaderboard::EError::NO_SCORE);
    EXPECT_EQ(unscored.award, nullptr);
}

TEST_F(LeaderboardFriendsBoardTest, WithoutFriendsTheRewardsTaskKeepsThePlayersUnrankedRowAndCountsItAsSuccess)
{
    const PurseDouble::SPursePlayer me = MakePlayer("Me", 1);
    SignIn(me);
    Seed(me.brapiID, 60, LastWeek());
    profile.PreviousWeeklyRewards[EType::FRIENDS] = R"([{"banding":0,"medallions":300}])";

    // The game's own friend list, with no friend service connected here.
    NLeaderboard::CLeaderboardFetchRewardsTask task(&bag, LastWeek());
    task.Start();
    ASSERT_TRUE(StepUntil([this] { http->Process(); }, [&task] { return task.Update(); }));
    EXPECT_EQ(task.GetErrorForType(EType::FRIENDS), NLeaderboard::EError::NO_FRIENDS);
    EXPECT_TRUE(task.GetSuccessForType(EType::FRIENDS));
    const NLeaderboard::SEntry entry = task.GetPersonalEntryForType(EType::FRIENDS);
    EXPECT_EQ(entry.userID, me.brapiID) << "the placeholder row of the player";
    EXPECT_EQ(entry.score, -1);
    EXPECT_EQ(entry.rank, -1);
    EXPECT_EQ(task.GetAwardForType(EType::FRIENDS), nullptr);
}
