// test-labels: threads
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"

#include <algorithm>

#include "ModuleServices.h"

// Matches through the client's match-maker module, against the double's match store.
namespace
{
class MatchmakingServiceTest : public ModuleServicesTest
{
protected:
    // Each player of a match holds a module instance of its own, as the game's matchmaking does.
    template <class Message, class Response>
    SServiceOutcome<Response> Run(int (BRModuleMatchmaker::*operation)(Message&, BRModuleCallback<Response>),
                                  Message message)
    {
        SServiceOutcome<Response> outcome;
        (own.*operation)(message, Into(outcome));
        EXPECT_TRUE(Await(outcome));
        return outcome;
    }

    BRModuleMatchmaker own;
};
} // namespace

TEST_F(MatchmakingServiceTest, RegionIsAskedOfTheRegionRouteWithAnEmptyRecord)
{
    auto region = Run(&BRModuleMatchmaker::Region, BRMessageMatchmakingRegion());
    ASSERT_FALSE(region.error.has_value());
    EXPECT_EQ(region.response.region, "local");
    const nlohmann::json requests = services.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["path"], "/matchmaking/region");
    EXPECT_EQ(nlohmann::json::parse(requests[0]["body"].get<std::string>())["data"], "{}");
}

TEST_F(MatchmakingServiceTest, BadReplySignatureIsASignatureErrorWithADefaultRecord)
{
    ASSERT_TRUE(services.SetFaults({{"wrongSignature", 1}}));
    auto region = Run(&BRModuleMatchmaker::Region, BRMessageMatchmakingRegion());
    ASSERT_TRUE(region.error.has_value());
    EXPECT_EQ(region.error->m_type, BRERROR_MODULE_SIGNATURE);
    EXPECT_EQ(region.error->m_sReason, "Invalid Payload");
    // The data of a reply that fails its signature is still read, as the record's caller expects.
    EXPECT_EQ(region.response.region, "local");
}

TEST_F(MatchmakingServiceTest, CreatedMatchIsFoundJoinedUpdatedAndLeft)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    PlayAs(ann);
    BRMessageMatchmakingCreateMatch create{
        "ranked", 2, {{"map", "Dunes"}, {"likes", 0}, {"guild_id", "C1"}}, 600000, false, false, false};
    auto made = Run(&BRModuleMatchmaker::CreateMatchAnon, create);
    ASSERT_FALSE(made.error.has_value());
    const std::string matchID = made.response.matchID;
    EXPECT_FALSE(matchID.empty());
    EXPECT_EQ(made.response.playerCount, 1u);
    EXPECT_EQ(made.response.playerLocalID, 1u) << "the creator is the host";
    const nlohmann::json relay = made.response.metadata;
    EXPECT_EQ(relay["relay_server_ip"], "127.0.0.1");
    EXPECT_EQ(relay["relay_server_port"], services.RelayTcpPort());
    EXPECT_EQ(relay["relay_server_protocol"], "TCP");

    // Filters name a metadata key with the values allowed or excluded.
    struct SFilter
    {
        nlohmann::json allowed;
        nlohmann::json excluded;
        bool found;
    };
    const SFilter filters[] = {
        {nullptr, nullptr, true}, {nullptr, {"C1"}, false},      {nullptr, {"C2"}, true},
        {{"C2"}, nullptr, false}, {{"C1", "C2"}, nullptr, true},
    };
    PlayAs(bob);
    BRMessageMatchmakingFindMatch find;
    find.buckets = {"casual", "ranked"};
    find.maxPlayers = 2;
    for (const SFilter& row : filters)
    {
        SCOPED_TRACE(row.allowed.dump() + " " + row.excluded.dump());
        find.metadataFilter =
            nlohmann::json::array(
                {{{"parameter", "guild_id"}, {"allowedValues", row.allowed}, {"excludedValues", row.excluded}}})
                .get<JSONArray>();
        auto found = Run(&BRModuleMatchmaker::FindMatch, find);
        EXPECT_EQ(found.response.foundMatch, row.found);
        if (row.found)
        {
            EXPECT_EQ(found.response.matchID, matchID);
        }
    }

    auto joined = Run(&BRModuleMatchmaker::JoinMatchAnon, BRMessageMatchmakingJoinMatch{matchID, 2, 600000, 60000});
    ASSERT_FALSE(joined.error.has_value());
    EXPECT_EQ(joined.response.playerCount, 2u);
    EXPECT_EQ(joined.response.playerLocalID, 2u);
    EXPECT_EQ(nlohmann::json(joined.response.metadata)["relay_server_port"], services.RelayTcpPort());
    EXPECT_NE(joined.response.playerGlobalID, made.response.playerGlobalID);
    auto again = Run(&BRModuleMatchmaker::JoinMatchAnon, BRMessageMatchmakingJoinMatch{matchID, 2, 600000, 60000});
    EXPECT_FALSE(again.error.has_value()) << "a player of the match gets its own place back";
    EXPECT_EQ(again.response.playerLocalID, 2u);
    PlayAs(MakePlayer("Cid"));
    auto full = Run(&BRModuleMatchmaker::JoinMatchAnon, BRMessageMatchmakingJoinMatch{matchID, 2, 600000, 60000});
    ASSERT_TRUE(full.error.has_value());
    EXPECT_EQ(full.error->m_sTypeText, "ERR_MATCHMAKING_ADD_PLAYER_REASON_-5");
    find.metadataFilter.clear();
    EXPECT_FALSE(Run(&BRModuleMatchmaker::FindMatch, find).response.foundMatch) << "a full match is not offered";

    PlayAs(ann);
    EXPECT_FALSE(
        Run(&BRModuleMatchmaker::UpdateMatch,
            BRMessageMatchmakingUpdate{matchID,
                                       {{"metadata.likes", "inc:2"},
                                        {"metadata.hidden", "set:true"},
                                        {"metadata.players.host.name", "setraw:123"},
                                        {"metadata.players.host.loadout", nlohmann::json({"add:Dart", "add:7"})}}})
            .error.has_value());
    auto got = Run(&BRModuleMatchmaker::GetMatchByID, BRMessageMatchmakingGet{matchID});
    const nlohmann::json metadata = got.response.match.metadata;
    EXPECT_EQ(metadata["likes"], 2);
    EXPECT_EQ(metadata["hidden"], true);
    EXPECT_EQ(metadata["players"]["host"]["name"], "123");
    EXPECT_EQ(metadata["players"]["host"]["loadout"], nlohmann::json({"Dart", 7}));
    auto bad = Run(&BRModuleMatchmaker::UpdateMatch,
                   BRMessageMatchmakingUpdate{matchID, {{"metadata.likes", nlohmann::json({"add:1"})}}});
    ASSERT_TRUE(bad.error.has_value()) << "add works only on a list";

    PlayAs(bob);
    auto left = Run(&BRModuleMatchmaker::LeaveMatchAnon,
                    BRMessageMatchmakingLeaveAnon{matchID, joined.response.playerGlobalID});
    EXPECT_TRUE(left.response.leftMatch);
    EXPECT_EQ(Run(&BRModuleMatchmaker::GetMatchByID, BRMessageMatchmakingGet{matchID}).response.match.playerCount, 1u);
    auto stranger = Run(&BRModuleMatchmaker::RemoveMatch, BRMessageMatchmakingRemoveMatch{matchID});
    ASSERT_TRUE(stranger.error.has_value()) << "bob has left the match";
    EXPECT_EQ(stranger.error->m_sTypeText, "ERR_PERMISSION_DENIED");
    PlayAs(ann);
    EXPECT_TRUE(Run(&BRModuleMatchmaker::RemoveMatch, BRMessageMatchmakingRemoveMatch{matchID}).response.removed_match);
    auto gone = Run(&BRModuleMatchmaker::GetMatchByID, BRMessageMatchmakingGet{matchID});
    ASSERT_TRUE(gone.error.has_value());
    EXPECT_EQ(gone.error->m_sTypeText, "ERR_MATCHMAKING_ADD_PLAYER_REASON_-1");
}

TEST_F(MatchmakingServiceTest, UnsignedPlayersCannotChangeAMatch)
{
    BRMessageMatchmakingCreateMatch create{"b", 2, {}, 600000, false, false, false};
    auto made = Run(&BRModuleMatchmaker::CreateMatchAnon, create);
    ASSERT_FALSE(made.error.has_value());
    const std::string matchID = made.response.matchID;
    auto update =
        Run(&BRModuleMatchmaker::UpdateMatch, BRMessageMatchmakingUpdate{matchID, {{"metadata.likes", "inc:1"}}});
    ASSERT_TRUE(update.error.has_value()) << "nobody can prove to be its player";
    EXPECT_EQ(update.error->m_sTypeText, "ERR_PERMISSION_DENIED");
    EXPECT_TRUE(Run(&BRModuleMatchmaker::StartMatch, BRMessageMatchmakingStart{matchID}).error.has_value());
    EXPECT_TRUE(Run(&BRModuleMatchmaker::RemoveMatch, BRMessageMatchmakingRemoveMatch{matchID}).error.has_value());
}

TEST_F(MatchmakingServiceTest, PlayNamesTheRelayByAddressAndPort)
{
    auto play = Run(&BRModuleMatchmaker::Play, BRMessageMatchmakingPlay{"quick", 1200});
    ASSERT_FALSE(play.error.has_value());
    EXPECT_EQ(play.response.metadata.relay_server_ip, "127.0.0.1");
    EXPECT_EQ(play.response.metadata.relay_server_port, static_cast<uint64_t>(services.RelayTcpPort()));
    EXPECT_EQ(play.response.maxPlayers, 2u);
    auto second = Run(&BRModuleMatchmaker::Play, BRMessageMatchmakingPlay{"quick", 1100});
    EXPECT_EQ(second.response.matchID, play.response.matchID) << "the second player joins the open match";
    EXPECT_EQ(second.response.playerCount, 2u);
}

TEST_F(MatchmakingServiceTest, InvitationsAreKeptPerProviderUntilRemoved)
{
    // Invitations name a live match, and only its players send them.
    PlayAs(MakePlayer("Ann"));
    BRMessageMatchmakingCreateMatch create{"private", 2, {}, 600000, false, false, false};
    const std::string matchID = Run(&BRModuleMatchmaker::CreateMatchAnon, create).response.matchID;
    ASSERT_FALSE(matchID.empty());
    auto set =
        Run(&BRModuleMatchmaker::InviteSet, BRMessageMatchmakingInviteSet{matchID, {"p1", "p2"}, "private", "hi", 600});
    ASSERT_FALSE(set.error.has_value());
    ASSERT_EQ(set.response.invites.size(), 2u);
    auto got = Run(&BRModuleMatchmaker::InviteGet, BRMessageMatchmakingInviteGet{{"p2"}, "private"});
    ASSERT_EQ(got.response.invites.size(), 1u);
    ASSERT_EQ(got.response.invites[0].invites.size(), 1u);
    EXPECT_EQ(got.response.invites[0].invites[0].memberData.matchID, matchID);
    EXPECT_EQ(got.response.invites[0].invites[0].memberData.metadata, "hi");
    auto removed = Run(&BRModuleMatchmaker::InviteRemove, BRMessageMatchmakingInviteRemove{matchID, "p2", "private"});
    ASSERT_EQ(removed.response.invites.size(), 1u);
    EXPECT_TRUE(removed.response.invites[0].invites.empty());
}

TEST_F(MatchmakingServiceTest, NamedOperationsNeedASessionAnonymousOnesDoNot)
{
    BRMessageMatchmakingCreateMatch create{"b", 2, {}, 60000, false, false, false};
    auto refused = Run(&BRModuleMatchmaker::CreateMatch, create);
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_EQ(refused.error->m_sTypeText, "ERR_NOT_LOGGED_IN");

    const SDoublePlayer ann = MakePlayer("Ann");
    PlayAs(ann);
    auto made = Run(&BRModuleMatchmaker::CreateMatch, create);
    ASSERT_FALSE(made.error.has_value());
    EXPECT_EQ(made.response.playerGlobalID, ann.brapiID);
    EXPECT_TRUE(
        Run(&BRModuleMatchmaker::LeaveMatch, BRMessageMatchmakingLeave{made.response.matchID}).response.leftMatch);
}

TEST_F(MatchmakingServiceTest, AQuickMatchCreatedBesideAWaitingOneTakesItsFreePlace)
{
    const nlohmann::json quick = {{"match_is_private", false}, {"tournament_id", ""}};
    struct SRow
    {
        const char* name;
        std::string bucket;
        nlohmann::json metadata;
        bool bobAlone; // Bob's create opens a match of his own
    };
    const SRow rows[] = {
        {"a quick match", "Kesh:q1", quick, false},
        {"a private match", "private", {{"match_is_private", true}, {"tournament_id", ""}}, true},
        {"a rematch", "rematch", quick, true},
        {"a tournament match", "tournament", {{"match_is_private", false}, {"tournament_id", "T3"}}, true},
        {"metadata that says nothing of privacy", "Kesh:q2", nlohmann::json::object(), true},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Players of their own: one account may hold only so many open matches.
        const SDoublePlayer ann = MakePlayer("Ann" + row.bucket);
        const SDoublePlayer bob = MakePlayer("Bob" + row.bucket);
        PlayAs(ann);
        BRMessageMatchmakingCreateMatch create{row.bucket, 2,    row.metadata.get<JSONObject>(), 600000, false,
                                               false,      false};
        auto first = Run(&BRModuleMatchmaker::CreateMatchAnon, create);
        ASSERT_FALSE(first.error.has_value());
        // The same player creating again is never put into its own match.
        auto again = Run(&BRModuleMatchmaker::CreateMatchAnon, create);
        ASSERT_FALSE(again.error.has_value());
        EXPECT_NE(again.response.matchID, first.response.matchID);
        EXPECT_EQ(again.response.playerLocalID, 1u);
        PlayAs(bob);
        auto second = Run(&BRModuleMatchmaker::CreateMatchAnon, create);
        ASSERT_FALSE(second.error.has_value());
        if (row.bobAlone)
        {
            EXPECT_NE(second.response.matchID, first.response.matchID);
            EXPECT_NE(second.response.matchID, again.response.matchID);
            EXPECT_EQ(second.response.playerLocalID, 1u);
            continue;
        }
        EXPECT_EQ(second.response.matchID, first.response.matchID) << "the one waiting longest";
        EXPECT_EQ(second.response.playerLocalID, 2u) << "the guest";
        EXPECT_EQ(second.response.playerCount, 2u);
        // A full match takes nobody more: a third create opens a new one.
        PlayAs(MakePlayer(std::string("Cid") + row.bucket));
        auto third = Run(&BRModuleMatchmaker::CreateMatchAnon, create);
        ASSERT_FALSE(third.error.has_value());
        EXPECT_EQ(third.response.matchID, again.response.matchID) << "Ann's second match still waits";
        PlayAs(MakePlayer(std::string("Dee") + row.bucket));
        auto fourth = Run(&BRModuleMatchmaker::CreateMatchAnon, create);
        ASSERT_FALSE(fourth.error.has_value());
        EXPECT_EQ(fourth.response.playerLocalID, 1u);
        EXPECT_NE(fourth.response.matchID, first.response.matchID);
    }
}

TEST_F(MatchmakingServiceTest, ASearchMeetsTheMatchThatHasWaitedLongestThoughIdsAreRandom)
{
    // Matches that say nothing of privacy each stand alone, so that several wait in one bucket;
    // their ids are drawn at random, so their order tells nothing of which came first.
    constexpr int kWaiting = 12;
    const std::string bucket = "Kesh:oldest";
    std::vector<std::string> made;
    for (int i = 0; i < kWaiting; ++i)
    {
        PlayAs(MakePlayer("Host" + std::to_string(i)));
        BRMessageMatchmakingCreateMatch create{bucket, 2, JSONObject(), 600000, false, false, false};
        auto created = Run(&BRModuleMatchmaker::CreateMatchAnon, create);
        ASSERT_FALSE(created.error.has_value());
        made.push_back(created.response.matchID);
    }
    BRMessageMatchmakingFindMatch find;
    find.buckets = {bucket};
    find.maxPlayers = 2;
    // Each searcher meets the oldest match still waiting, and takes its place.
    for (int i = 0; i < 3; ++i)
    {
        PlayAs(MakePlayer("Searcher" + std::to_string(i)));
        auto found = Run(&BRModuleMatchmaker::FindMatch, find);
        ASSERT_TRUE(found.response.foundMatch);
        EXPECT_EQ(found.response.matchID, made[static_cast<size_t>(i)]) << "searcher " << i;
        auto joined = Run(&BRModuleMatchmaker::JoinMatchAnon,
                          BRMessageMatchmakingJoinMatch{found.response.matchID, 2, 600000, 60000});
        ASSERT_FALSE(joined.error.has_value());
    }
}

TEST_F(MatchmakingServiceTest, ASearchIsHeldForItsRetriesAndMeetsAMatchCreatedMeanwhile)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    const std::string bucket = "Kesh:held";
    PlayAs(ann);
    BRMessageMatchmakingFindMatch find;
    find.buckets = {bucket};
    find.maxPlayers = 2;
    // Retries for twenty seconds: the match below is created while the search is held.
    find.maxRetries = 10;
    find.retryDelay = 2000;
    SServiceOutcome<BRResponseMatchmakingFindMatch> searching;
    own.FindMatch(find, Into(searching));
    const auto searchArrived = [this]
    {
        const nlohmann::json requests = services.Requests();
        return std::any_of(requests.begin(), requests.end(),
                           [](const nlohmann::json& request)
                           { return request.value("path", std::string()) == "/matchmaking/find"; });
    };
    ASSERT_TRUE(StepUntil([this] { http->Process(); }, searchArrived));
    ASSERT_EQ(searching.calls, 0) << "a search with retries left is not answered before a match appears";

    const nlohmann::json create = {{"bucket", bucket},    {"maxPlayers", 2}, {"metadata", {{"map", "Dunes"}}},
                                   {"expiresIn", 600000}, {"unique", false}, {"saveMatch", false},
                                   {"prettyName", false}};
    auto [status, made] = Call("/matchmaking/anon/create", create, bob.session);
    ASSERT_EQ(status, 200);
    ASSERT_TRUE(Await(searching));
    ASSERT_FALSE(searching.error.has_value());
    EXPECT_TRUE(searching.response.foundMatch);
    EXPECT_EQ(searching.response.matchID, made["matchID"]);
}

TEST_F(MatchmakingServiceTest, ASearchWithNoTimeToRetryFindsNothingAndBadRetriesAreRefused)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    struct SRow
    {
        const char* name;
        nlohmann::json retries;
        nlohmann::json delay;
        bool refused;
    };
    const SRow rows[] = {
        {"no retries", 0, 0, false},
        {"a delay without retries", 0, 5000, false},
        {"retries without a delay", 7, 0, false},
        {"negative retries", -1, 2000, true},
        {"a delay in text", 3, "2000", true},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        const nlohmann::json find = {{"buckets", {"Kesh:empty"}},
                                     {"maxPlayers", 2},
                                     {"maxRetries", row.retries},
                                     {"retryDelay", row.delay},
                                     {"metadataFilter", nlohmann::json::array()},
                                     {"excludeMatches", nlohmann::json::array()}};
        auto [status, reply] = Call("/matchmaking/find", find, ann.session);
        if (row.refused)
        {
            EXPECT_NE(status, 200);
            EXPECT_EQ(reply.value("type", std::string()), "ERR_INVALID_REQUEST");
        }
        else
        {
            EXPECT_EQ(status, 200);
            EXPECT_EQ(reply.value("foundMatch", true), false);
        }
    }
}
