// test-labels: threads
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUser.h"

#include "Framework/NewFramework/Networking/BRAPI/BRMassUserLookup.h"
#include "ModuleServices.h"

// Presence and user search through the client's user module, against the double.
namespace
{
class UserServiceTest : public ModuleServicesTest
{
protected:
    BRModuleUser* User() { return Modules()->User(); }

    SServiceOutcome<BRResponseUserOnlineCheck> Check(const std::string& brapiID)
    {
        SServiceOutcome<BRResponseUserOnlineCheck> outcome;
        BRMessageUserOnlineCheck check{brapiID};
        User()->OnlineCheck(check, Into(outcome));
        EXPECT_TRUE(Await(outcome));
        return outcome;
    }
};
} // namespace

TEST_F(UserServiceTest, MarkedPlayerIsSeenOnlineInItsGameStateUntilTheMarkLapses)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    ASSERT_TRUE(services.SetFaults({{"fixedTimeMs", 1765670400000}}));

    // The client marks for milliseconds: the game's own mark is three minutes.
    PlayAs(ann);
    SServiceOutcome<BRResponseUserOnline> marked;
    BRMessageUserOnline online{"presence-1", 90000, "arena"};
    User()->MarkOnline(online, Into(marked));
    ASSERT_TRUE(Await(marked));
    ASSERT_FALSE(marked.error.has_value()) << marked.error->m_sReason;
    EXPECT_TRUE(marked.response.online.hasSession);
    EXPECT_EQ(marked.response.online.sessionID, "presence-1");
    EXPECT_EQ(marked.response.online.expiresIn, 90000u);

    EXPECT_EQ(Check(ann.brapiID).response.online.sessionID, "presence-1") << "Ann's own check names her mark";

    PlayAs(bob);
    SServiceOutcome<BRResponseUserOnlineCheck> seen = Check(ann.brapiID);
    ASSERT_FALSE(seen.error.has_value());
    EXPECT_TRUE(seen.response.online.hasSession);
    EXPECT_EQ(seen.response.online.sessionID, "") << "another player's mark is not Bob's to hold";
    EXPECT_EQ(seen.response.online.gamestate, "arena");
    EXPECT_EQ(seen.response.online.expiresIn, 90000u);
    EXPECT_FALSE(Check(bob.brapiID).response.online.hasSession) << "Bob never marked himself";

    SServiceOutcome<BRResponseUserOnlineGamestate> states;
    BRMessageUserOnlineGamestate stateMessage;
    User()->GameStateCheck(stateMessage, Into(states));
    ASSERT_TRUE(Await(states));
    EXPECT_EQ(states.response.gamestate.counts, (std::map<std::string, uint64_t>{{"arena", 1}}));

    ASSERT_TRUE(services.SetFaults({{"fixedTimeMs", 1765670400000 + 91000}}));
    EXPECT_FALSE(Check(ann.brapiID).response.online.hasSession) << "the mark lapsed";
}

TEST_F(UserServiceTest, MarksUpToADayInMillisecondsAreTakenAndLongerOrNegativeOnesRefused)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    PlayAs(ann);
    struct SCase
    {
        int64_t duration;
        bool taken;
    };
    // The game's default mark (three minutes), a day, a day and a millisecond, a negative one.
    const SCase cases[] = {{180000, true}, {86400000, true}, {86400001, false}, {-1, false}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.duration);
        SServiceOutcome<BRResponseUserOnline> marked;
        BRMessageUserOnline online{"presence-1", static_cast<uint64_t>(row.duration), "menu"};
        User()->MarkOnline(online, Into(marked));
        ASSERT_TRUE(Await(marked));
        EXPECT_EQ(!marked.error.has_value(), row.taken);
        EXPECT_EQ(marked.response.online.hasSession, row.taken);
    }
}

TEST_F(UserServiceTest, MarkWithoutASessionIsRefusedByTheService)
{
    SServiceOutcome<BRResponseUserOnline> marked;
    BRMessageUserOnline online{"presence-1", 90, "arena"};
    User()->MarkOnline(online, Into(marked));
    ASSERT_TRUE(Await(marked));
    ASSERT_TRUE(marked.error.has_value());
    EXPECT_EQ(marked.error->m_sTypeText, "ERR_NOT_LOGGED_IN");
    EXPECT_FALSE(marked.response.online.hasSession);
}

TEST_F(UserServiceTest, SearchFindsKnownAccountsWithTheirOnlineState)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    PlayAs(ann);
    SServiceOutcome<BRResponseUserOnline> marked;
    // A mark is counted in milliseconds: a minute outlasts the search.
    BRMessageUserOnline online{"p", 60000, "menu"};
    User()->MarkOnline(online, Into(marked));
    ASSERT_TRUE(Await(marked));

    SServiceOutcome<BRResponseUserSearch> found;
    BRMessageUserSearch search{"brapiID", {ann.brapiID, "nobody"}, true};
    User()->Search(search, Into(found));
    ASSERT_TRUE(Await(found));
    ASSERT_FALSE(found.error.has_value());
    ASSERT_EQ(found.response.users.size(), 1u);
    const BRResponseUser& user = found.response.users.at(ann.brapiID);
    EXPECT_EQ(user.brapiID, ann.brapiID);
    EXPECT_EQ(user.displayName, "Ann");
    EXPECT_TRUE(user.online);
}

TEST_F(UserServiceTest, ASearchByLoginServiceFindsTheAccountJoinedToThatServicesUserUnderItsKey)
{
    const SDoublePlayer ann = MakePlayer("Ann"); // Steam id 7650001
    PlayAs(ann);
    // The keys as the session names its signed-in services: provider, "_", the service's user.
    SServiceOutcome<BRResponseUserSearch> found;
    BRMessageUserSearch search{"provider", {"steam_7650001", "steam_7659999", "other_7650001"}, false};
    User()->Search(search, Into(found));
    ASSERT_TRUE(Await(found));
    ASSERT_FALSE(found.error.has_value());
    ASSERT_EQ(found.response.users.size(), 1u);
    EXPECT_EQ(found.response.users.at("steam_7650001").brapiID, ann.brapiID);
}

TEST_F(UserServiceTest, MassLookupResolvesSteamIdsToTheirAccounts)
{
    const SDoublePlayer ann = MakePlayer("Ann"); // Steam id 7650001
    const SDoublePlayer bob = MakePlayer("Bob"); // Steam id 7650002
    std::vector<std::string> ids = {"7650001", "7650002"};
    for (int i = 0; i < 30; ++i)
        ids.push_back("1000" + std::to_string(i));
    BRMassUserLookup lookup;
    lookup.Search(ids);
    ASSERT_TRUE(StepUntil([this] { http->Process(); }, [&lookup] { return !lookup.IsSearching(); }));
    ASSERT_EQ(lookup.GetUsers().size(), 2u);
    EXPECT_EQ(lookup.GetUsers().at(ann.brapiID).displayName, "Ann");
    EXPECT_EQ(lookup.GetUsers().at(bob.brapiID).platformIDs, std::vector<std::string>{"7650002"});
    EXPECT_EQ(lookup.GetAnsweredIDs(), (std::set<std::string>{"7650001", "7650002"}));
}
