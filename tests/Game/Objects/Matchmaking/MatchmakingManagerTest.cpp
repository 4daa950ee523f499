#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Matchmaking/States/CreateMatchState.h"
#include "Game/Objects/Matchmaking/States/JoinMatchState.h"
#include "Game/Objects/Matchmaking/States/LookUpRegionState.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "tests/Game/Objects/Matchmaking/MatchmakingWorld.h"

namespace
{
class MatchmakingManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { CGlobalRandom::Reset(); }
    void TearDown() override { CGlobalRandom::Reset(); }

    void Frame(float seconds = 0.1f) { manager.Process(FrameOf(seconds)); }

    CEventManager events;
    CMatchmakingEventLog heard{&events};
    CFakeMatchMaker module;
    CPlayerProfileV1 profile;
    CMatchmakingManager manager{&module, &events, nullptr, &profile, nullptr};
    CMatchmakingBlueprint blueprint;
};

const char* const kSearch =
    R"({"bucket_expansion":{"max_wait_time":120,"battlescore_bounds":[1000],"win_loss_divisions":1,
        "early_create_chance":0.001}})";
} // namespace

TEST_F(MatchmakingManagerTest, BothMachinesStartIdle)
{
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eIdle);
    EXPECT_EQ(manager.GetBackgroundState(), MatchmakingState::eIdle);
    EXPECT_FALSE(manager.IsBusy());
}

TEST_F(MatchmakingManagerTest, AQuickMatchWaitsLooksUpTheRegionOnceAndSearches)
{
    manager.ApplyConfiguration(nlohmann::json::parse(kSearch));
    manager.LookForQuickMatch(blueprint);
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eTimedWait);
    Frame(); // the wait of 0 takes one processed frame
    Frame(); // the switch
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eLookUpRegion);
    Frame();
    ASSERT_EQ(module.On("/matchmaking/region").size(), 1u);
    module.AnswerLast({{"region", "local"}});
    Frame();
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eFindMatch) << "the chance of creating first is tiny";
    EXPECT_EQ(manager.GetCachedRegion(), "local");

    // A second quick match needs no region request.
    events.SendEvent(std::make_unique<MatchmakingEvents::CFinishedMatchEvent>());
    Frame();
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eIdle);
    manager.LookForQuickMatch(blueprint);
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(module.On("/matchmaking/region").size(), 1u);
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eFindMatch);
}

TEST_F(MatchmakingManagerTest, AFoundMatchIsJoinedAndHandedToTheRelay)
{
    manager.ApplyConfiguration(nlohmann::json::parse(kSearch));
    manager.LookForQuickMatch(blueprint);
    for (int i = 0; i < 3; ++i)
        Frame();
    module.AnswerLast({{"region", "local"}});
    Frame();
    Frame();
    ASSERT_EQ(module.On("/matchmaking/find").size(), 1u);
    module.AnswerLast({{"foundMatch", true}, {"matchID", "m1"}});
    Frame();
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eJoinMatch);
    Frame();
    ASSERT_EQ(module.On("/matchmaking/anon/join").size(), 1u);
    nlohmann::json metadata = {{"relay_server_ip", "127.0.0.1"}, {"relay_server_port", 1446}};
    module.AnswerLast(MatchReplyOf("m1", 2, metadata));
    Frame();
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eConnectToRelay);
}

TEST_F(MatchmakingManagerTest, EveryRequestInFlightIsCancelledOnASwitch)
{
    manager.ApplyConfiguration(nlohmann::json::parse(kSearch));
    manager.LookForQuickMatch(blueprint);
    for (int i = 0; i < 3; ++i)
        Frame();
    ASSERT_EQ(module.On("/matchmaking/region").size(), 1u);
    manager.NotifyLostInternetAccess();
    EXPECT_TRUE(module.On("/matchmaking/region")[0]->discarded);
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eTestInternetAccess);
    EXPECT_TRUE(manager.IsBusy());
}

TEST_F(MatchmakingManagerTest, NewMatchmakingIsIgnoredWhileBusy)
{
    manager.NotifyLostInternetAccess();
    manager.LookForQuickMatch(blueprint);
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eTestInternetAccess);
    blueprint.privateMatch = true;
    manager.CreatePrivateMatch(blueprint);
    manager.JoinPrivateMatch("m1", blueprint);
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eTestInternetAccess);
    EXPECT_FALSE(manager.GetBlueprint().privateMatch) << "the blueprint is not even copied";
}

TEST_F(MatchmakingManagerTest, TheRematchDecisionIsTakenOnce)
{
    CCaptureLog log;
    manager.RematchCreate();
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eCreateMatch);
    EXPECT_TRUE(manager.GetBlueprint().rematch);
    manager.RematchJoin("m1");
    manager.RematchCreate();
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eCreateMatch);
    EXPECT_TRUE(log.HasLineContaining("Unable to rematch outside of eIdle state"));
    auto* create = dynamic_cast<CCreateMatchState*>(manager.GetForegroundStateObject());
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->GetBucket(), "rematch");
}

TEST_F(MatchmakingManagerTest, ARoomOverrideIsAppliedNowAndToEveryLaterState)
{
    blueprint.privateMatch = true;
    manager.ApplyConfiguration(nlohmann::json::parse(R"({"create_match":{"attempts_before_error":4}})"));
    manager.CreatePrivateMatch(blueprint);
    auto* create = dynamic_cast<CCreateMatchState*>(manager.GetForegroundStateObject());
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->GetInitialAttempts(), 4u);
    manager.ApplyConfigurationOverride(nlohmann::json::parse(R"({"create_match":{"attempts_before_error":7}})"));
    EXPECT_EQ(create->GetInitialAttempts(), 7u);
    manager.JoinPrivateMatch("m2", blueprint);
    manager.CreatePrivateMatch(blueprint);
    create = dynamic_cast<CCreateMatchState*>(manager.GetForegroundStateObject());
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->GetInitialAttempts(), 7u);
}

TEST_F(MatchmakingManagerTest, ARunOutStateBringsBothMachinesBackToIdle)
{
    blueprint.privateMatch = true;
    manager.ApplyConfiguration(nlohmann::json::parse(R"({"join_match":{"attempts_before_error":1}})"));
    manager.JoinPrivateMatch("m1", blueprint);
    Frame(); // the attempt
    Frame(); // out of attempts: the error and the finished match
    EXPECT_EQ(heard.names, (std::vector<std::string>{"error:join_match", "finished"}));
    Frame();
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eIdle);
    EXPECT_EQ(manager.GetBackgroundState(), MatchmakingState::eIdle);
}

TEST_F(MatchmakingManagerTest, LikesAndViewsUpdateTheRecordsCounters)
{
    manager.LikeMatch("m1");
    manager.UnlikeMatch("m1");
    manager.ViewMatch("m2");
    const auto updates = module.On("/matchmaking/update");
    ASSERT_EQ(updates.size(), 3u);
    EXPECT_EQ(updates[0]->body["modify"], nlohmann::json({{"metadata.likes", "inc:1"}}));
    EXPECT_EQ(updates[1]->body["modify"], nlohmann::json({{"metadata.likes", "inc:-1"}}));
    EXPECT_EQ(updates[2]->body["matchID"], "m2");
    EXPECT_EQ(updates[2]->body["modify"], nlohmann::json({{"metadata.views", "inc:1"}}));
    EXPECT_EQ(manager.GetCurrentState(), MatchmakingState::eIdle);
}

TEST_F(MatchmakingManagerTest, LeavingWhileConnectingRemovesAPublicMatchOrLeavesAnInvitedOne)
{
    struct SCase
    {
        bool privateMatch;
        bool creator;
        MatchmakingState::eState next;
    };
    const SCase cases[] = {
        {false, false, MatchmakingState::eCleanupMatch},
        {true, true, MatchmakingState::eCleanupMatch},
        {true, false, MatchmakingState::eLeaveMatch},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(std::to_string(row.privateMatch) + std::to_string(row.creator));
        CFakeMatchMaker own;
        CMatchmakingManager machine(&own, &events, nullptr, &profile, nullptr);
        CMatchmakingBlueprint request;
        request.privateMatch = row.privateMatch;
        request.creator = row.creator;
        request.tournament.id = row.privateMatch ? "" : "T";
        if (row.privateMatch)
            machine.JoinPrivateMatch("m1", request);
        else
            machine.JoinTournamentMatch("m1", request);
        machine.Process(FrameOf(0.0f));
        nlohmann::json metadata = {{"relay_server_ip", "127.0.0.1"},
                                   {"relay_server_port", 1446},
                                   {"match_game_mode", 0},
                                   {"match_room_index", 0},
                                   {"match_room_crc", 0},
                                   {"match_is_private", row.privateMatch},
                                   {"matchmaking_version", LegacyNet::GetMatchmakingVersionString()}};
        own.AnswerLast(MatchReplyOf("m1", 2, metadata));
        machine.Process(FrameOf(0.1f));
        ASSERT_EQ(machine.GetCurrentState(), MatchmakingState::eConnectToRelay);
        events.SendEvent(std::make_unique<MatchmakingEvents::CFinishedMatchEvent>());
        machine.Process(FrameOf(0.1f));
        EXPECT_EQ(machine.GetCurrentState(), row.next);
    }
}
