// The manager's invitation operations over both machines.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Objects/Matchmaking/States/CheckForInvitesState.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "tests/Game/Objects/Matchmaking/MatchmakingWorld.h"

namespace
{
class MatchmakingManagerInvites : public ::testing::Test
{
protected:
    MatchmakingManagerInvites() { CCheckForInvitesState::ResetRemovedInvites(); }
    ~MatchmakingManagerInvites() override { CCheckForInvitesState::ResetRemovedInvites(); }
    void Frame(float seconds = 0.1f) { manager.Process(FrameOf(seconds)); }

    CEventManager events;
    CFakeMatchMaker module;
    CPlayerProfileV1 profile;
    CMatchmakingManager manager{&module, &events, nullptr, &profile, nullptr};
    CMatchmakingBlueprint blueprint;
};
} // namespace

TEST_F(MatchmakingManagerInvites, AnInviteAcceptedFromTheBackgroundPollIsJoinedInTheForeground)
{
    manager.CheckForPrivateInvites(nullptr, blueprint, true);
    EXPECT_EQ(manager.GetBackgroundState(), MatchmakingState::eCheckForInvites);
    manager.CheckForPrivateInvites(nullptr, blueprint, true);
    Frame();
    ASSERT_EQ(module.On("/matchmaking/invite/get").size(), 1u) << "asking again changes nothing";
    const nlohmann::json metadata = {{"inviterIDs", {{"BRID", "bob"}}}, {"roomCRC", 5}};
    module.AnswerLast({{"invites",
                        {{{"providerId", "me"},
                          {"invites", {{{"matchID", "m-1"}, {"metadata", metadata.dump()}, {"createdAt", 1}}}}}}}});

    CPrivateMatchInvite invite;
    invite.matchID = "m-1";
    blueprint.privateMatch = true;
    EXPECT_TRUE(manager.AcceptPrivateInvite(invite, blueprint));
    Frame();
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eJoinMatch);
    EXPECT_EQ(manager.GetBackgroundState(), MatchmakingState::eIdle);
    EXPECT_FALSE(manager.AcceptPrivateInvite(invite, blueprint)) << "no poll runs any more";
}

TEST_F(MatchmakingManagerInvites, AForegroundPollTakesOverAndStoppingEndsBoth)
{
    manager.CheckForPrivateInvites(nullptr, blueprint, true);
    manager.CheckForPrivateInvites(nullptr, blueprint, false);
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eCheckForInvites);
    EXPECT_EQ(manager.GetBackgroundState(), MatchmakingState::eIdle);
    manager.CheckForPrivateInvites(nullptr, blueprint, true);
    manager.StopCheckingForInvites();
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eIdle);
    EXPECT_EQ(manager.GetBackgroundState(), MatchmakingState::eIdle);
}

TEST_F(MatchmakingManagerInvites, InvitingRunsInTheBackgroundBesideTheForeground)
{
    blueprint.accountID = "me";
    const CMatchData match("m-9", "n", "anon-1", true, "127.0.0.1", 1, "TCP", -1, -1, "");
    manager.CheckForPrivateInvites(nullptr, blueprint, false);
    manager.InviteToPrivateMatch(blueprint, {"friend-2", "friend-1"}, match);
    EXPECT_EQ(manager.GetBackgroundState(), MatchmakingState::eInvitePlayer);
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eCheckForInvites);
}
