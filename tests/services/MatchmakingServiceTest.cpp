// test-labels: threads
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"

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
    BRMessageMatchmakingCreateMatch create{"ranked", 2, {{"map", "Dunes"}, {"likes", 0}}, 600, false, false, false};
    auto made = Run(&BRModuleMatchmaker::CreateMatchAnon, create);
    ASSERT_FALSE(made.error.has_value());
    const std::string matchID = made.response.matchID;
    EXPECT_FALSE(matchID.empty());
    EXPECT_EQ(made.response.playerCount, 1u);
    EXPECT_EQ(made.response.playerLocalID, 0u);

    BRMessageMatchmakingFindMatch find;
    find.buckets = {"casual", "ranked"};
    find.maxPlayers = 2;
    find.metadataFilter = nlohmann::json::array({{{"map", "Lagoon"}}}).get<JSONArray>();
    EXPECT_FALSE(Run(&BRModuleMatchmaker::FindMatch, find).response.foundMatch) << "the filter rules it out";
    find.metadataFilter = nlohmann::json::array({{{"map", "Dunes"}}}).get<JSONArray>();
    auto found = Run(&BRModuleMatchmaker::FindMatch, find);
    ASSERT_TRUE(found.response.foundMatch);
    EXPECT_EQ(found.response.matchID, matchID);

    auto joined = Run(&BRModuleMatchmaker::JoinMatchAnon, BRMessageMatchmakingJoinMatch{matchID, 2, 600, 60});
    ASSERT_FALSE(joined.error.has_value());
    EXPECT_EQ(joined.response.playerCount, 2u);
    EXPECT_EQ(joined.response.playerLocalID, 1u);
    EXPECT_NE(joined.response.playerGlobalID, made.response.playerGlobalID);
    auto full = Run(&BRModuleMatchmaker::JoinMatchAnon, BRMessageMatchmakingJoinMatch{matchID, 2, 600, 60});
    ASSERT_TRUE(full.error.has_value());
    EXPECT_EQ(full.error->m_sTypeText, "ERR_MATCHMAKING_MATCH_FULL");
    EXPECT_FALSE(Run(&BRModuleMatchmaker::FindMatch, find).response.foundMatch) << "a full match is not offered";

    EXPECT_FALSE(
        Run(&BRModuleMatchmaker::UpdateMatch,
            BRMessageMatchmakingUpdate{matchID, {{"metadata.likes", "inc:2"}, {"metadata.hidden", "set:true"}}})
            .error.has_value());
    auto got = Run(&BRModuleMatchmaker::GetMatchByID, BRMessageMatchmakingGet{matchID});
    EXPECT_EQ(nlohmann::json(got.response.match.metadata)["likes"], 2);
    EXPECT_EQ(nlohmann::json(got.response.match.metadata)["hidden"], true);

    auto left = Run(&BRModuleMatchmaker::LeaveMatchAnon,
                    BRMessageMatchmakingLeaveAnon{matchID, joined.response.playerGlobalID});
    EXPECT_TRUE(left.response.leftMatch);
    EXPECT_EQ(Run(&BRModuleMatchmaker::GetMatchByID, BRMessageMatchmakingGet{matchID}).response.match.playerCount, 1u);
    EXPECT_TRUE(Run(&BRModuleMatchmaker::RemoveMatch, BRMessageMatchmakingRemoveMatch{matchID}).response.removed_match);
    auto gone = Run(&BRModuleMatchmaker::GetMatchByID, BRMessageMatchmakingGet{matchID});
    ASSERT_TRUE(gone.error.has_value());
    EXPECT_EQ(gone.error->m_sTypeText, "ERR_MATCHMAKING_MATCH_NOT_FOUND");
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
    // Invitations name a live match.
    BRMessageMatchmakingCreateMatch create{"private", 2, {}, 600, false, false, false};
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
    BRMessageMatchmakingCreateMatch create{"b", 2, {}, 60, false, false, false};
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
