// The private-match invitation states: storing an invitation, and polling, keeping, announcing,
// accepting and declining the ones addressed to the local player.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Objects/Matchmaking/States/CheckForInvitesState.h"
#include "Game/Objects/Matchmaking/States/InvitePlayerState.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Game/Objects/Matchmaking/States/ConnectToRelayState.h"
#include "Game/Objects/Matchmaking/States/JoinMatchState.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "tests/Game/Objects/Matchmaking/MatchmakingWorld.h"

using MatchmakingState::eState;

namespace
{
class CInviteEventLog : public CObserver<MatchmakingEvents::CPrivateInviteSent>,
                        public CObserver<MatchmakingEvents::CPrivateInviteReceivedEvent>
{
public:
    explicit CInviteEventLog(CEventManager* events)
    {
        CObserver<MatchmakingEvents::CPrivateInviteSent>::Subscribe(events);
        CObserver<MatchmakingEvents::CPrivateInviteReceivedEvent>::Subscribe(events);
    }
    void HandleEvent(MatchmakingEvents::CPrivateInviteSent*) override { ++sent; }
    void HandleEvent(MatchmakingEvents::CPrivateInviteReceivedEvent* event) override
    {
        received.push_back(event->m_Invite.matchID);
    }
    int sent = 0;
    std::vector<std::string> received;
};

// One stored invitation as the store lists it.
nlohmann::json StoredInvite(const std::string& matchID, const std::string& inviter, uint64_t createdAt)
{
    return {{"matchID", matchID},
            {"metadata", nlohmann::json{{"inviterIDs", {{"BRID", inviter}}}, {"roomCRC", 5}}.dump()},
            {"createdAt", createdAt}};
}

class InviteStates : public MatchmakingStateTest
{
protected:
    InviteStates() { CCheckForInvitesState::ResetRemovedInvites(); }
    ~InviteStates() override { CCheckForInvitesState::ResetRemovedInvites(); }

    std::unique_ptr<CCheckForInvitesState> Checker()
    {
        return std::make_unique<CCheckForInvitesState>(&module, &events, &blueprint, nullptr, nullptr,
                                                       [this](const std::string& id) { statsAsked.push_back(id); });
    }
    // Polls once and answers with the entries.
    void Poll(CCheckForInvitesState& state, const nlohmann::json& entries)
    {
        state.TriggerNextAttempt();
        state.Process(FrameOf(0.0f));
        module.AnswerLast({{"invites", entries}});
    }
    size_t Removals() { return module.On("/matchmaking/invite/remove").size(); }

    CInviteEventLog invites{&events};
    std::vector<std::string> statsAsked;
};
} // namespace

TEST_F(InviteStates, TheStoredInvitationLastsTheConfiguredWait)
{
    const std::pair<nlohmann::json, uint64_t> cases[] = {
        {nlohmann::json::object(), 60000},
        {{{"private_matches", {{"max_wait_time", 2.5}}}}, 2500},
        {{{"private_matches", {{"max_wait_time", "9"}}}}, 60000},
    };
    for (const auto& [configuration, expiresIn] : cases)
    {
        module.requests.clear();
        auto invite =
            std::make_shared<CPrivateMatchInvite>("m-1", 5, CPrivateMatchInviterIDs("me", "", "", "", ""), "7.23", 0);
        invite->providerIDs = {"friend-1"};
        CInvitePlayerState state(&module, &events, &blueprint, nullptr, CMatchData(), nullptr, invite);
        state.ApplyConfiguration(configuration);
        state.Process(FrameOf(0.0f));
        const auto sets = module.On("/matchmaking/invite/set");
        ASSERT_EQ(sets.size(), 1u) << configuration.dump();
        EXPECT_EQ(sets[0]->body["expiresIn"], expiresIn) << configuration.dump();
        const nlohmann::json metadata = nlohmann::json::parse(sets[0]->body["metadata"].get<std::string>());
        EXPECT_EQ(metadata["inviterIDs"], (nlohmann::json{{"BRID", "me"}})) << "only the ids it has";
    }
}

TEST_F(InviteStates, AStoredInvitationIsReportedOnceAndTheStateReturnsToIdle)
{
    auto invite = std::make_shared<CPrivateMatchInvite>("m-1", 5, CPrivateMatchInviterIDs("me", "", "", "", ""), "", 0);
    invite->providerIDs = {"friend-1"};
    CInvitePlayerState state(&module, &events, &blueprint, nullptr, CMatchData(), nullptr, invite);
    state.Process(FrameOf(0.0f));
    module.AnswerLast(nlohmann::json::object());
    state.Process(FrameOf(7.0f));
    EXPECT_EQ(invites.sent, 1);
    EXPECT_EQ(module.On("/matchmaking/invite/set").size(), 1u) << "no store after success";
    eState next;
    auto idle = TakeNext(state, next);
    EXPECT_EQ(next, MatchmakingState::eIdle);
}

TEST_F(InviteStates, AnInvitationWithAnIdThatIsNotPlainIsNotSent)
{
    auto invite =
        std::make_shared<CPrivateMatchInvite>("m-1&x=1", 5, CPrivateMatchInviterIDs("me", "", "", "", ""), "", 0);
    invite->providerIDs = {"friend-1"};
    CInvitePlayerState state(&module, &events, &blueprint, nullptr, CMatchData(), nullptr, invite);
    state.Process(FrameOf(0.0f));
    EXPECT_TRUE(module.On("/matchmaking/invite/set").empty());
}

TEST_F(InviteStates, OfTwoInvitationsFromOneInviterOnlyTheLaterIsKept)
{
    auto checker = Checker();
    Poll(*checker,
         nlohmann::json::array({{{"providerId", "br-me"},
                                 {"invites", {StoredInvite("early", "bob", 10), StoredInvite("late", "bob", 20)}}},
                                {{"providerId", "st-me"}, {"invites", {StoredInvite("early", "bob", 10)}}}}));
    ASSERT_EQ(checker->GetInvites().size(), 1u);
    EXPECT_EQ(checker->GetInvites().begin()->first, "late");
    EXPECT_EQ(Removals(), 2u) << "the early one under both ids it was found under";
    EXPECT_EQ(checker->GetPendingInvites(), std::deque<std::string>{"late"});
}

TEST_F(InviteStates, ADeclinedInvitationThatComesBackIsRemovedAgainAndNeverAnnounced)
{
    auto checker = Checker();
    const nlohmann::json entries =
        nlohmann::json::array({{{"providerId", "br-me"}, {"invites", {StoredInvite("m-1", "bob", 10)}}},
                               {{"providerId", "st-me"}, {"invites", {StoredInvite("m-1", "bob", 10)}}}});
    Poll(*checker, entries);
    ASSERT_EQ(checker->GetInvites().at("m-1").providerIDs.size(), 2u);
    checker->DeclineInvite(checker->GetInvites().at("m-1"));
    EXPECT_EQ(Removals(), 2u);

    Poll(*checker, entries);
    EXPECT_TRUE(checker->GetInvites().empty());
    SPlayerStats bob("bob");
    events.SendEvent(&events, std::make_unique<CPlayerStatsReceivedEvent>(true, "", bob, ""));
    events.SendEvent(&events, std::make_unique<MatchmakingEvents::CNotifyInvitedPrivateGamesEvent>());
    EXPECT_TRUE(invites.received.empty());
}

TEST_F(InviteStates, AnInvitationIsAnnouncedOnlyOnceItsInvitersStatisticsArrived)
{
    auto checker = Checker();
    Poll(*checker,
         nlohmann::json::array({{{"providerId", "br-me"},
                                 {"invites", {StoredInvite("m-1", "bob", 10), StoredInvite("m-2", "ann", 5)}}}}));
    EXPECT_EQ(statsAsked, (std::vector<std::string>{"bob", "ann"}));
    events.SendEvent(&events, std::make_unique<MatchmakingEvents::CNotifyInvitedPrivateGamesEvent>());
    EXPECT_TRUE(invites.received.empty());
    SPlayerStats ann("ann");
    events.SendEvent(&events, std::make_unique<CPlayerStatsReceivedEvent>(false, "", ann, ""));
    events.SendEvent(&events, std::make_unique<MatchmakingEvents::CNotifyInvitedPrivateGamesEvent>());
    EXPECT_EQ(invites.received, std::vector<std::string>{"m-2"});
    EXPECT_FALSE(checker->GetInvites().at("m-2").inviterStats.UseSocialAvatar) << "a failed look-up shows no avatar";

    // A poll with no entries leaves them as they are.
    Poll(*checker, nlohmann::json::array());
    EXPECT_EQ(checker->GetInvites().size(), 2u);
}

TEST_F(InviteStates, AcceptingOneOfThreeDeclinesTheOthersAndJoins)
{
    blueprint.privateMatch = true;
    auto checker = Checker();
    Poll(*checker,
         nlohmann::json::array(
             {{{"providerId", "br-me"},
               {"invites",
                {StoredInvite("m-1", "ann", 1), StoredInvite("m-2", "bob", 2), StoredInvite("m-3", "cid", 3)}}}}));
    CPrivateMatchInvite chosen;
    chosen.matchID = "m-2";
    EXPECT_TRUE(checker->AcceptInvite(chosen));
    const auto removals = module.On("/matchmaking/invite/remove");
    ASSERT_EQ(removals.size(), 2u);
    EXPECT_EQ(removals[0]->body["matchID"], "m-1");
    EXPECT_EQ(removals[1]->body["matchID"], "m-3");
    eState next;
    auto join = TakeNext(*checker, next);
    EXPECT_EQ(next, MatchmakingState::eJoinMatch);
    EXPECT_NE(dynamic_cast<CJoinMatchState*>(join.get()), nullptr);
    EXPECT_FALSE(checker->AcceptInvite(chosen)) << "it is no longer held";
}

TEST_F(InviteStates, MetadataThatLacksItsKeysOrIdsThatAreNotPlainAreSkippedWithoutFailingThePoll)
{
    auto checker = Checker();
    Poll(*checker, nlohmann::json::array({{{"providerId", "br-me"},
                                           {"invites",
                                            {{{"matchID", "m-1"}, {"metadata", R"({"inviterIDs":{"BRID":"b"}})"}},
                                             {{"matchID", "m 2"}, {"metadata", StoredInvite("x", "c", 1)["metadata"]}},
                                             StoredInvite("m-3", "d", 1)}}}}));
    ASSERT_EQ(checker->GetInvites().size(), 1u);
    EXPECT_EQ(checker->GetInvites().begin()->first, "m-3");
}

TEST_F(InviteStates, TheRemovedListIsCapped)
{
    auto checker = Checker();
    for (size_t i = 0; i < CCheckForInvitesState::kMaxRemovedInvites + 10; ++i)
    {
        const std::string id = "m-" + std::to_string(i);
        Poll(*checker, nlohmann::json::array({{{"providerId", "br-me"}, {"invites", {StoredInvite(id, id, 1)}}}}));
        CPrivateMatchInvite held;
        held.matchID = id;
        checker->DeclineInvite(held);
    }
    EXPECT_EQ(CCheckForInvitesState::GetRemovedInvites().size(), CCheckForInvitesState::kMaxRemovedInvites);
    EXPECT_EQ(CCheckForInvitesState::GetRemovedInvites().back(),
              "m-" + std::to_string(CCheckForInvitesState::kMaxRemovedInvites + 9));
}

TEST_F(InviteStates, AnAcceptedInvitationGoesWithTheJoinToTheRelayAndAJoinByCodeCarriesNone)
{
    blueprint.privateMatch = true;
    nlohmann::json metadata = {{"match_game_mode", 2},
                               {"match_room_index", 5},
                               {"match_room_crc", 5},
                               {"match_is_private", true},
                               {"matchmaking_version", LegacyNet::GetMatchmakingVersionString()},
                               {"relay_server_ip", "127.0.0.1"},
                               {"relay_server_port", 1446},
                               {"relay_server_protocol", "TCP"}};
    struct SCase
    {
        const char* name;
        bool byInvitation;
        const char* inviter; // the inviter the relay state holds
    };
    for (const SCase& row : {SCase{"accepted invitation", true, "bob"}, SCase{"joined by code", false, ""}})
    {
        SCOPED_TRACE(row.name);
        CCheckForInvitesState::ResetRemovedInvites();
        std::unique_ptr<CMatchmakingState> join;
        eState next;
        if (row.byInvitation)
        {
            auto checker = Checker();
            Poll(*checker,
                 nlohmann::json::array({{{"providerId", "br-me"}, {"invites", {StoredInvite("m-2", "bob", 2)}}}}));
            CPrivateMatchInvite chosen;
            chosen.matchID = "m-2";
            ASSERT_TRUE(checker->AcceptInvite(chosen));
            join = TakeNext(*checker, next);
        }
        else
        {
            join =
                std::make_unique<CJoinMatchState>(&module, &events, &blueprint, nullptr, "m-2", CPrivateMatchInvite());
        }
        auto* joining = dynamic_cast<CJoinMatchState*>(join.get());
        ASSERT_NE(joining, nullptr);
        EXPECT_EQ(joining->GetInvite().inviterIDs.BRID, row.inviter);

        joining->Process(FrameOf(0.0f));
        module.AnswerLast(MatchReplyOf("m-2", 2, metadata));
        joining->Process(FrameOf(0.1f));
        auto relay = TakeNext(*joining, next);
        EXPECT_EQ(next, MatchmakingState::eConnectToRelay);
        auto* connecting = dynamic_cast<CConnectToRelayState*>(relay.get());
        ASSERT_NE(connecting, nullptr);
        EXPECT_EQ(connecting->GetInvite().matchID, row.byInvitation ? "m-2" : "");
        EXPECT_EQ(connecting->GetInvite().inviterIDs.BRID, row.inviter);
        EXPECT_EQ(connecting->GetInvite().roomCRC, row.byInvitation ? 5u : 0u);
    }
}
