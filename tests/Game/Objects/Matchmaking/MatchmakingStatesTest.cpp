#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Game/Objects/Matchmaking/Buckets/ExpansionSchedule.h"
#include "Game/Objects/Matchmaking/States/CleanupMatchState.h"
#include "Game/Objects/Matchmaking/States/CreateMatchState.h"
#include "Game/Objects/Matchmaking/States/FindMatchState.h"
#include "Game/Objects/Matchmaking/States/JoinMatchState.h"
#include "Game/Objects/Matchmaking/States/LeaveMatchState.h"
#include "Game/Objects/Matchmaking/States/LookUpRegionState.h"
#include "Game/Objects/Matchmaking/States/ConnectToRelayState.h"
#include "Game/Objects/Matchmaking/States/InitialHandshakeState.h"
#include "Game/Objects/Matchmaking/States/RematchSyncState.h"
#include "Game/Objects/Matchmaking/States/UpdateTournamentState.h"
#include "Game/Objects/Matchmaking/States/RemovePlayerFromMatchState.h"
#include "Game/Objects/Matchmaking/States/TimedWaitState.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "tests/Game/Objects/Matchmaking/MatchmakingWorld.h"

using MatchmakingState::eState;

namespace
{
using Settings = MatchmakingBuckets::CExpansionSettings;
using Schedule = MatchmakingBuckets::CExpansionSchedule;

// Search settings of 120 s with two bounds and two divisions, and the schedule of a player of 1500.
struct SSearch
{
    SSearch()
    {
        settings->LoadJSON(nlohmann::json::parse(
            R"({"bucket_expansion":{"max_wait_time":120,"battlescore_bounds":[1000,2000],"win_loss_divisions":2}})"));
        schedule->Generate(*settings, 1500, 1.5f, -1);
        schedule->SetBucketQualifiers(7);
    }
    std::shared_ptr<Settings> settings = std::make_shared<Settings>();
    std::shared_ptr<Schedule> schedule = std::make_shared<Schedule>();
};

// Metadata a join accepts: this version, public, with a relay.
nlohmann::json JoinableMetadata()
{
    return {{"match_game_mode", 2},
            {"match_room_index", 5},
            {"match_room_crc", 99},
            {"match_is_private", false},
            {"matchmaking_version", LegacyNet::GetMatchmakingVersionString()},
            {"relay_server_ip", "127.0.0.1"},
            {"relay_server_port", 1446},
            {"relay_server_protocol", "TCP"}};
}
} // namespace

TEST(MatchmakingStateErrorsTest, ServiceErrorsAreSortedIntoKinds)
{
    struct SCase
    {
        BRErrorType type;
        const char* name;
        const char* reason;
        int code;
        eErrorType kind;
    };
    const SCase cases[] = {
        {BRERROR_HTTP, "", "", 0, eServiceError},
        {BRERROR_HTTP, "", "", 1, eConnectionFailure},
        {BRERROR_HTTP, "", "", 99, eConnectionFailure},
        {BRERROR_HTTP, "", "", 100, eServiceError},
        {BRERROR_HTTP, "", "ERR_API_IS_NOT_AVAILABLE", 50, eServiceUnavailable},
        {BRERROR_HTTP, "ERR_MATCHMAKING_ADD_PLAYER_REASON_-5", "", 50, eMatchFull},
        {BRERROR_SERVICE, "ERR_MATCHMAKING_ADD_PLAYER_REASON_-1", "", -1, eMatchDoesNotExist},
        {BRERROR_SERVICE, "ERR_MATCHMAKING_ADD_PLAYER_REASON_-5", "", -1, eMatchFull},
        {BRERROR_SERVICE, "ERR_PERMISSION_DENIED", "", -1, eOtherError},
        {BRERROR_NONE, "", "", -1, eOtherError},
        {BRERROR_PARSE, "", "", 5, eOtherError},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(std::string(row.name) + " " + row.reason + " " + std::to_string(row.code));
        const BRError error = ServiceErrorOf(row.type, row.name, row.reason, row.code);
        CCaptureLog log;
        EXPECT_EQ(CMatchmakingState::ProcessBRError(&error, true), row.kind);
        EXPECT_TRUE(log.lines.empty()) << "quiet";
        EXPECT_EQ(CMatchmakingState::ProcessBRError(&error, false), row.kind);
        EXPECT_EQ(log.HasLineContaining("Zelk response error"), row.type != BRERROR_NONE);
    }
    EXPECT_EQ(CMatchmakingState::ProcessBRError(nullptr, false), eNoError);
}

TEST_F(MatchmakingStateTest, ThreeAttemptsWithoutAnswerRunOutAfterTheThird)
{
    CJoinMatchState join(&module, &events, &blueprint, nullptr, "m1", "local", SSearch().settings, SSearch().schedule);
    CCaptureLog log;
    std::vector<int> attemptsAt;
    for (int second = 0; second <= 13; ++second)
    {
        const size_t before = module.requests.size();
        join.Process(FrameOf(second == 0 ? 0.0f : 1.0f));
        if (module.requests.size() > before)
            attemptsAt.push_back(second);
    }
    EXPECT_EQ(attemptsAt, (std::vector<int>{0, 6, 12}));
    EXPECT_TRUE(module.requests[0].discarded) << "each attempt cancels the one before";
    EXPECT_TRUE(module.requests[2].discarded) << "running out cancels the last";
    EXPECT_TRUE(log.HasLineContaining("Matchmaking state join_match is out of attempts"));
    EXPECT_EQ(heard.names, (std::vector<std::string>{"error:join_match", "finished"}));
    EXPECT_TRUE(join.IsStopped());
    eState next;
    auto idle = TakeNext(join, next);
    EXPECT_EQ(next, MatchmakingState::eIdle) << "the finished match sends the state itself to idle";
}

TEST_F(MatchmakingStateTest, AttemptBudgetComesFromTheConfigurationUpTo255)
{
    struct SCase
    {
        const char* configuration;
        uint32_t attempts;
        bool logged;
    };
    const SCase cases[] = {
        {R"({"join_match":{"attempts_before_error":5}})", 5, false},
        {R"({"join_match":{"attempts_before_error":256}})", 255, false},
        {R"({"join_match":{"attempts_before_error":0}})", 3, false},
        {R"({"join_match":{"attempts_before_error":"many"}})", 3, false},
        {R"({"join_match":7})", 3, true},
        {R"({"other":{"attempts_before_error":9}})", 3, false},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.configuration);
        CJoinMatchState join(&module, &events, &blueprint, nullptr, "m1", "r", SSearch().settings, SSearch().schedule);
        CCaptureLog log;
        join.ApplyConfiguration(nlohmann::json::parse(row.configuration));
        EXPECT_EQ(join.GetInitialAttempts(), row.attempts);
        EXPECT_EQ(join.GetRemainingAttempts(), row.attempts);
        EXPECT_EQ(log.HasLineContaining("is not an object"), row.logged);
    }

    // The same budget again does not refill what was used.
    CJoinMatchState join(&module, &events, &blueprint, nullptr, "m1", "r", SSearch().settings, SSearch().schedule);
    join.Process(FrameOf(0.0f));
    ASSERT_EQ(join.GetRemainingAttempts(), 2u);
    join.ApplyConfiguration(nlohmann::json::parse(R"({"join_match":{"attempts_before_error":3}})"));
    EXPECT_EQ(join.GetRemainingAttempts(), 2u);
}

TEST_F(MatchmakingStateTest, AFullMatchPostsOnlyItsOwnEvent)
{
    struct SCase
    {
        BRErrorType type;
        const char* name;
        const char* event;
    };
    const SCase cases[] = {
        {BRERROR_SERVICE, "ERR_MATCHMAKING_ADD_PLAYER_REASON_-5", "full"},
        {BRERROR_HTTP, "ERR_MATCHMAKING_ADD_PLAYER_REASON_-5", "full"},
        {BRERROR_SERVICE, "ERR_MATCHMAKING_ADD_PLAYER_REASON_-1", "gone"},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.event);
        heard.names.clear();
        CJoinMatchState join(&module, &events, &blueprint, nullptr, "m1", "r", SSearch().settings, SSearch().schedule);
        join.Process(FrameOf(0.0f));
        const BRError error = ServiceErrorOf(row.type, row.name);
        module.AnswerLast(nlohmann::json::object(), &error);
        for (int i = 0; i < 20; ++i)
            join.Process(FrameOf(1.0f));
        EXPECT_EQ(heard.names, std::vector<std::string>{row.event});
        EXPECT_TRUE(join.IsStopped());
    }
}

TEST_F(MatchmakingStateTest, AJoinedMatchIsCheckedBeforeTheRelay)
{
    struct SCase
    {
        const char* name;
        bool privateBlueprint;
        nlohmann::json metadata;
        std::vector<std::string> events;
        eState next; // eNone: no successor
    };
    nlohmann::json otherVersion = JoinableMetadata();
    otherVersion["matchmaking_version"] = LegacyNet::GetMatchmakingVersionString() + "1";
    nlohmann::json privateMatch = JoinableMetadata();
    privateMatch["match_is_private"] = true;
    nlohmann::json noVersion = JoinableMetadata();
    noVersion.erase("matchmaking_version");
    nlohmann::json noRelay = JoinableMetadata();
    noRelay.erase("relay_server_ip");
    nlohmann::json errorRelay = JoinableMetadata();
    errorRelay["relay_server_ip"] = "ERROR";
    nlohmann::json farPort = JoinableMetadata();
    farPort["relay_server_port"] = 70000;
    const SCase cases[] = {
        {"fits", false, JoinableMetadata(), {}, MatchmakingState::eConnectToRelay},
        {"other version",
         false,
         otherVersion,
         {"version:" + LegacyNet::GetMatchmakingVersionString() + "/" + LegacyNet::GetMatchmakingVersionString() + "1"},
         MatchmakingState::eNone},
        {"private match, public join", false, privateMatch, {"invalid"}, MatchmakingState::eNone},
        {"public join without version", false, noVersion, {}, MatchmakingState::eConnectToRelay},
        {"private join without version", true, noVersion, {"error:join_match", "finished"}, MatchmakingState::eIdle},
        {"no relay", false, noRelay, {"error:join_match", "finished"}, MatchmakingState::eIdle},
        {"relay ERROR", false, errorRelay, {"error:join_match", "finished"}, MatchmakingState::eIdle},
        {"port 70000", false, farPort, {"error:join_match", "finished"}, MatchmakingState::eIdle},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        heard.names.clear();
        blueprint.privateMatch = row.privateBlueprint;
        std::unique_ptr<CJoinMatchState> join =
            row.privateBlueprint
                ? std::make_unique<CJoinMatchState>(&module, &events, &blueprint, nullptr, "m1", CPrivateMatchInvite())
                : std::make_unique<CJoinMatchState>(&module, &events, &blueprint, nullptr, "m1", "r",
                                                    SSearch().settings, SSearch().schedule);
        join->Process(FrameOf(0.0f));
        CCaptureLog log;
        module.AnswerLast(MatchReplyOf("m1", 2, row.metadata));
        join->Process(FrameOf(0.1f));
        EXPECT_EQ(heard.names, row.events) << testing::PrintToString(log.lines);
        if (row.next == MatchmakingState::eNone)
        {
            EXPECT_FALSE(join->HasNextState());
            continue;
        }
        eState next;
        auto state = TakeNext(*join, next);
        EXPECT_EQ(next, row.next);
        if (next != MatchmakingState::eConnectToRelay)
            continue;
        auto* relay = dynamic_cast<CConnectToRelayState*>(state.get());
        ASSERT_NE(relay, nullptr);
        EXPECT_FALSE(relay->GetMatchData().m_bHost) << "local id 2 is the guest";
        EXPECT_EQ(relay->GetMatchData().m_RelayPort, 1446u);
        EXPECT_EQ(relay->GetMatchData().m_GameMode, 2);
        EXPECT_EQ(relay->GetMatchData().m_RoomIndex, 5);
    }
}

TEST_F(MatchmakingStateTest, JoinExpiryAndLeaveDelayAreWholeMilliseconds)
{
    CJoinMatchState join(&module, &events, &blueprint, nullptr, "m1", "r", SSearch().settings, SSearch().schedule);
    join.ApplyConfiguration(nlohmann::json::parse(R"({"join_match":{"expires_in":12.3456,"leave_match_in":2}})"));
    join.Process(FrameOf(0.0f));
    ASSERT_EQ(module.On("/matchmaking/anon/join").size(), 1u);
    const nlohmann::json body = module.On("/matchmaking/anon/join")[0]->body;
    EXPECT_EQ(body["expiresIn"], 12345);
    EXPECT_EQ(body["leaveMatchIn"], 2000);
    EXPECT_EQ(body["maxPlayers"], 2);
    EXPECT_EQ(body["matchID"], "m1");
}

TEST(MatchmakingFindTest, StageLengthsGiveTheServicesRetries)
{
    struct SCase
    {
        float stage;
        uint32_t retries;
        uint32_t delay;
    };
    const SCase cases[] = {{10.0f, 4, 2375}, {3.0f, 1, 2500}, {2.4f, 0, 0}, {0.2f, 0, 0}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.stage);
        const auto [retries, delay] = CFindMatchState::RetriesForStage(row.stage);
        EXPECT_EQ(retries, row.retries);
        EXPECT_EQ(delay, row.delay);
    }
}

TEST_F(MatchmakingStateTest, FindSearchesStageByStageAndJoinsAFoundMatch)
{
    SSearch search;
    CFindMatchState find(&module, &events, &blueprint, nullptr, "r", search.settings, search.schedule,
                         MatchmakingState::eCreateMatch);
    find.Process(FrameOf(0.0f));
    ASSERT_EQ(module.On("/matchmaking/find").size(), 1u) << "the first request goes in the first frame";
    nlohmann::json body = module.On("/matchmaking/find")[0]->body;
    EXPECT_EQ(body["buckets"].size(), 1u);
    EXPECT_EQ(body["maxRetries"], 14) << "a first stage of 30 s";
    EXPECT_EQ(body["metadataFilter"][0]["parameter"], "guild_id");
    EXPECT_TRUE(body["metadataFilter"][0]["excludedValues"].is_null());

    // Not found: nothing more until the stage ends.
    module.AnswerLast({{"foundMatch", false}, {"matchID", ""}});
    Frames(find, 29);
    EXPECT_EQ(module.On("/matchmaking/find").size(), 1u);
    Frames(find, 1);
    ASSERT_EQ(module.On("/matchmaking/find").size(), 2u);
    EXPECT_EQ(module.On("/matchmaking/find")[1]->body["buckets"].size(), 2u);

    module.AnswerLast({{"foundMatch", true}, {"matchID", "m9"}});
    eState next;
    auto join = TakeNext(find, next);
    EXPECT_EQ(next, MatchmakingState::eJoinMatch);
    ASSERT_NE(dynamic_cast<CJoinMatchState*>(join.get()), nullptr);
    EXPECT_EQ(static_cast<CJoinMatchState*>(join.get())->GetMatchID(), "m9");
}

TEST_F(MatchmakingStateTest, FindExcludesClanMatesUnlessAllowed)
{
    blueprint.clanID = "C1";
    for (const bool allowed : {false, true})
    {
        SCOPED_TRACE(allowed);
        module.requests.clear();
        SSearch search;
        CFindMatchState find(&module, &events, &blueprint, nullptr, "r", search.settings, search.schedule,
                             MatchmakingState::eNone);
        find.ApplyConfiguration({{"find_match", {{"can_match_with_guild_mates", allowed}}}});
        EXPECT_FLOAT_EQ(find.GetResponseTimeout(), 5.0f);
        find.Process(FrameOf(0.0f));
        const nlohmann::json excluded = module.On("/matchmaking/find")[0]->body["metadataFilter"][0]["excludedValues"];
        EXPECT_EQ(excluded, allowed ? nlohmann::json() : nlohmann::json({"C1"}));
    }
}

TEST_F(MatchmakingStateTest, FindEndsOnTheThirdErrorOrALateAnswerOrHalfTheWait)
{
    const BRError refused = ServiceErrorOf(BRERROR_SERVICE, "ERR_X");
    {
        SSearch search;
        CFindMatchState find(&module, &events, &blueprint, nullptr, "r", search.settings, search.schedule,
                             MatchmakingState::eCreateMatch);
        // Every request of a stage is answered with an error as soon as it goes out.
        for (int second = 0; second < 59 && !find.IsStopped(); ++second)
        {
            const size_t before = module.requests.size();
            find.Process(FrameOf(second == 0 ? 0.0f : 1.0f));
            if (module.requests.size() > before)
                module.AnswerLast({{"foundMatch", true}, {"matchID", "x"}}, &refused);
        }
        EXPECT_TRUE(find.IsStopped());
        EXPECT_EQ(module.On("/matchmaking/find").size(), 3u);
        EXPECT_EQ(heard.names, (std::vector<std::string>{"error:find_match", "finished"}));
    }
    heard.names.clear();
    {
        SSearch search;
        CFindMatchState late(&module, &events, &blueprint, nullptr, "r", search.settings, search.schedule,
                             MatchmakingState::eCreateMatch);
        late.Process(FrameOf(0.0f));
        Frames(late, 34);
        EXPECT_FALSE(late.IsStopped()) << "four seconds past the stage is still in time";
        Frames(late, 2);
        EXPECT_TRUE(late.IsStopped());
    }
    heard.names.clear();
    for (const eState fallback : {MatchmakingState::eNone, MatchmakingState::eCreateMatch})
    {
        SSearch search;
        CFindMatchState find(&module, &events, &blueprint, nullptr, "r", search.settings, search.schedule, fallback);
        for (int second = 0; second < 70 && !find.HasNextState() && !find.IsStopped(); ++second)
        {
            find.Process(FrameOf(1.0f));
            if (!module.requests.empty() && !module.requests.back().discarded)
                module.AnswerLast({{"foundMatch", false}, {"matchID", ""}});
        }
        if (fallback == MatchmakingState::eNone)
        {
            EXPECT_TRUE(find.IsStopped());
            continue;
        }
        eState next;
        auto create = TakeNext(find, next);
        EXPECT_EQ(next, MatchmakingState::eCreateMatch);
    }
}

TEST_F(MatchmakingStateTest, CreateSendsItsKindsBucketAndExpiry)
{
    struct SCase
    {
        const char* name;
        std::function<std::unique_ptr<CCreateMatchState>()> make;
        const char* configuration;
        const char* bucket;
        uint32_t expiry;
    };
    CPlayerProfileV1 profile;
    SSearch search;
    CMatchmakingBlueprint privateBlueprint;
    privateBlueprint.privateMatch = true;
    CMatchmakingBlueprint openTournament;
    openTournament.tournament.id = "T3";
    openTournament.tournament.open.seasonId = "S1";
    openTournament.tournament.open.openId = "O7";
    CMatchmakingBlueprint tournament;
    tournament.tournament.id = "T3";
    CMatchmakingBlueprint rematch;
    rematch.rematch = true;
    const SCase cases[] = {
        {"public",
         [&]
         {
             return std::make_unique<CCreateMatchState>(&module, &events, &blueprint, nullptr, "r", search.settings,
                                                        search.schedule, MatchmakingState::eFindMatch);
         },
         R"({"private_matches":{"max_wait_time":45.5}})", nullptr, 60000},
        {"private",
         [&] { return std::make_unique<CCreateMatchState>(&module, &events, &privateBlueprint, nullptr, &profile); },
         R"({"private_matches":{"max_wait_time":45.5}})", "private", 45500},
        {"open tournament",
         [&] { return std::make_unique<CCreateMatchState>(&module, &events, &openTournament, nullptr); }, "{}",
         "BR-OPEN_S1_O7_T3", 60000},
        {"tournament", [&] { return std::make_unique<CCreateMatchState>(&module, &events, &tournament, nullptr); },
         "{}", "tournament", 60000},
        {"rematch", [&] { return std::make_unique<CCreateMatchState>(&module, &events, &rematch, nullptr); }, "{}",
         "rematch", 60000},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        module.requests.clear();
        std::unique_ptr<CCreateMatchState> create = row.make();
        create->ApplyConfiguration(nlohmann::json::parse(row.configuration));
        create->Process(FrameOf(0.0f));
        ASSERT_EQ(module.On("/matchmaking/anon/create").size(), 1u);
        const nlohmann::json body = module.On("/matchmaking/anon/create")[0]->body;
        EXPECT_EQ(body["expiresIn"], row.expiry);
        const std::string bucket = row.bucket ? std::string(row.bucket) : search.schedule->GetIdealBucket();
        EXPECT_EQ(body["bucket"], bucket);
        EXPECT_EQ(body["maxPlayers"], 2);
        EXPECT_EQ(body["saveMatch"], true);
        EXPECT_EQ(body["metadata"]["views"], 0);
    }
}

TEST_F(MatchmakingStateTest, ACreatedMatchGoesOnByItsKind)
{
    struct SCase
    {
        const char* name;
        bool rematch;
        bool privateMatch;
        bool tournament;
        eState next;
    };
    const SCase cases[] = {
        {"rematch and private", true, true, false, MatchmakingState::eRematchSync},
        {"private", false, true, false, MatchmakingState::eConnectToRelay},
        {"tournament", false, false, true, MatchmakingState::eUpdateTournament},
    };
    CPlayerProfileV1 profile;
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        blueprint = CMatchmakingBlueprint();
        blueprint.rematch = row.rematch;
        blueprint.privateMatch = row.privateMatch;
        blueprint.tournament.id = row.tournament ? "T" : "";
        std::unique_ptr<CCreateMatchState> create =
            row.privateMatch && !row.rematch
                ? std::make_unique<CCreateMatchState>(&module, &events, &blueprint, nullptr, &profile)
                : std::make_unique<CCreateMatchState>(&module, &events, &blueprint, nullptr);
        create->Process(FrameOf(0.0f));
        module.AnswerLast(MatchReplyOf("m1", 1, {{"relay_server_ip", "127.0.0.1"}}));
        eState next;
        auto state = TakeNext(*create, next);
        EXPECT_EQ(next, row.next);
        const std::optional<CRelayHandoverView> handover = RelayHandoverOf(state.get());
        ASSERT_TRUE(handover.has_value());
        EXPECT_TRUE(handover->GetMatchData().m_bHost);
        EXPECT_EQ(handover->GetMatchData().m_RelayPort, 0u) << "an address alone gives port 0";
        EXPECT_EQ(handover->GetMatchData().m_RelayProtocol, "");
        EXPECT_EQ(handover->GetMatchData().m_GameMode, -1);
    }
}

TEST_F(MatchmakingStateTest, APublicCreateRetriesWithoutARelayAndCleansUpWhenLeft)
{
    SSearch search;
    CCreateMatchState create(&module, &events, &blueprint, nullptr, "r", search.settings, search.schedule,
                             MatchmakingState::eFindMatch);
    EXPECT_EQ(create.GetRemainingAttempts(), 3u) << "a public create without a budget still gets three";
    create.ApplyConfiguration(nlohmann::json::parse(R"({"create_match":{"attempts_before_error":0}})"));
    EXPECT_EQ(create.GetRemainingAttempts(), 3u) << "nor does a budget of 0 take them away";
    create.Process(FrameOf(0.0f));
    CCaptureLog log;
    module.AnswerLast(MatchReplyOf("m1", 1, {{"relay_server_ip", "ERROR"}}));
    EXPECT_TRUE(log.HasLineContaining("Zelk returned an invalid relay server IP"));
    EXPECT_FALSE(create.HasNextState());
    Frames(create, 6);
    ASSERT_EQ(module.On("/matchmaking/anon/create").size(), 2u);
    module.AnswerLast(MatchReplyOf("m2", 1, JoinableMetadata()));
    ASSERT_TRUE(create.HasNextState());

    // The player leaves: the created match is removed.
    events.SendEvent(std::make_unique<MatchmakingEvents::CFinishedMatchEvent>());
    eState next;
    auto cleanup = TakeNext(create, next);
    EXPECT_EQ(next, MatchmakingState::eCleanupMatch);
    ASSERT_NE(dynamic_cast<CCleanupMatchState*>(cleanup.get()), nullptr);
    EXPECT_EQ(static_cast<CCleanupMatchState*>(cleanup.get())->GetMatchID(), "m2");

    // Leaving before any match was made goes back to idle.
    CCreateMatchState early(&module, &events, &blueprint, nullptr, "r", search.settings, search.schedule,
                            MatchmakingState::eFindMatch);
    events.SendEvent(std::make_unique<MatchmakingEvents::CFinishedMatchEvent>());
    auto idle = TakeNext(early, next);
    EXPECT_EQ(next, MatchmakingState::eIdle);
}

TEST_F(MatchmakingStateTest, ALateAnswerToACancelledCreateNeverArrives)
{
    SSearch search;
    CCreateMatchState create(&module, &events, &blueprint, nullptr, "r", search.settings, search.schedule,
                             MatchmakingState::eFindMatch);
    create.Process(FrameOf(0.0f));
    Frames(create, 6);
    ASSERT_EQ(module.requests.size(), 2u);
    ASSERT_TRUE(module.requests[0].discarded);
    module.requests[0].discarded = false; // answered anyway, as a stray reply would be
    module.requests[0].answer(nullptr, MatchReplyOf("m1", 1, JoinableMetadata()));
    EXPECT_TRUE(create.HasNextState()) << "the fake hands it over; the real module never would";
}

TEST_F(MatchmakingStateTest, OneLeaveRequestHoweverLongTheAnswerTakes)
{
    const CMatchData match("m1", "n", "anon-2", false, "127.0.0.1", 1, "TCP", -1, -1, "");
    CLeaveMatchState leave(&module, &events, &blueprint, nullptr, match);
    Frames(leave, 100);
    ASSERT_EQ(module.On("/matchmaking/anon/leave").size(), 1u);
    EXPECT_EQ(module.On("/matchmaking/anon/leave")[0]->body["playerGlobalID"], "anon-2");

    CLeaveMatchState answered(&module, &events, &blueprint, nullptr, match);
    answered.Process(FrameOf(0.0f));
    const BRError error = ServiceErrorOf(BRERROR_SERVICE, "ERR_X");
    module.AnswerLast(nlohmann::json::object(), &error);
    eState next;
    auto test = TakeNext(answered, next);
    EXPECT_EQ(next, MatchmakingState::eTestInternetAccess) << "whatever the answer";
}

TEST_F(MatchmakingStateTest, ARemovedGuestLeavesTheHostWaitingOnTheSameRelay)
{
    const CMatchData match("m1", "n", "anon-1", true, "127.0.0.1", 1, "TCP", -1, -1, "");
    CRemovePlayerFromMatchState remove(&module, &events, &blueprint, nullptr, match, nullptr, "anon-2");
    remove.Process(FrameOf(0.0f));
    EXPECT_EQ(module.On("/matchmaking/anon/leave")[0]->body["playerGlobalID"], "anon-2");
    const BRError error = ServiceErrorOf(BRERROR_SERVICE, "ERR_X");
    module.AnswerLast(nlohmann::json::object(), &error);
    eState next;
    auto handshake = TakeNext(remove, next);
    EXPECT_EQ(next, MatchmakingState::eInitialHandshake);
    ASSERT_NE(dynamic_cast<CInitialHandshakeState*>(handshake.get()), nullptr);
}

TEST_F(MatchmakingStateTest, CleanupRemovesOnceAndGoesOnWhateverTheAnswer)
{
    for (const bool fails : {false, true})
    {
        SCOPED_TRACE(fails);
        module.requests.clear();
        CCleanupMatchState cleanup(&module, &events, &blueprint, nullptr, "m1");
        cleanup.Process(FrameOf(0.0f));
        ASSERT_EQ(module.On("/matchmaking/remove").size(), 1u);
        EXPECT_EQ(module.On("/matchmaking/remove")[0]->body["matchID"], "m1");
        const BRError error = ServiceErrorOf(BRERROR_HTTP, "", "", 500);
        module.AnswerLast(nlohmann::json::object(), fails ? &error : nullptr);
        eState next;
        auto test = TakeNext(cleanup, next);
        EXPECT_EQ(next, MatchmakingState::eTestInternetAccess);
    }
    // Without a reply it asks again at the next attempt.
    module.requests.clear();
    CCleanupMatchState unanswered(&module, &events, &blueprint, nullptr, "m1");
    Frames(unanswered, 13);
    EXPECT_EQ(module.On("/matchmaking/remove").size(), 3u);
}

TEST_F(MatchmakingStateTest, TimedWaitsGrowFromSearchToSearch)
{
    CPlayerProfileV1 profile;
    profile.MatchmakingWaitTime = -1.0f;
    profile.MatchmakingWaitFlag = true;
    blueprint.medallions = 10000;
    const nlohmann::json configuration =
        nlohmann::json::parse(R"({"wait_timer_default_value":5,"wait_timer_multiplier":2,"wait_timer_max":120})");
    std::vector<float> waits;
    std::vector<float> stored;
    for (int search = 0; search < 8; ++search)
    {
        CTimedWaitState wait(&module, &events, &blueprint, nullptr, MatchmakingState::eLookUpRegion,
                             std::make_unique<CLeaveMatchState>(&module, &events, &blueprint, nullptr, CMatchData()),
                             &profile);
        wait.ApplyConfiguration(configuration);
        wait.ApplyConfigurationOverride(nlohmann::json::parse(R"({"wait_timer_default_value":50})"));
        waits.push_back(wait.GetRemainingWait());
        stored.push_back(profile.MatchmakingWaitTime);
    }
    EXPECT_EQ(waits, (std::vector<float>{5, 5, 10, 20, 40, 80, 120, 120}));
    EXPECT_EQ(stored, (std::vector<float>{5, 10, 20, 40, 80, 120, 120, 120}));

    // An interrupted search pauses the growth once.
    profile.MatchmakingWaitTime = 20.0f;
    profile.MatchmakingWaitFlag = false;
    CTimedWaitState paused(&module, &events, &blueprint, nullptr, MatchmakingState::eLookUpRegion, nullptr, &profile);
    paused.ApplyConfiguration(configuration);
    EXPECT_FLOAT_EQ(paused.GetRemainingWait(), 20.0f);
    EXPECT_FLOAT_EQ(profile.MatchmakingWaitTime, 20.0f);
    EXPECT_TRUE(profile.MatchmakingWaitFlag);

    // Below the threshold nobody waits.
    blueprint.medallions = 9999;
    CTimedWaitState none(&module, &events, &blueprint, nullptr, MatchmakingState::eLookUpRegion, nullptr, &profile);
    none.ApplyConfiguration(configuration);
    EXPECT_FLOAT_EQ(none.GetRemainingWait(), 0.0f);
    EXPECT_FLOAT_EQ(profile.MatchmakingWaitTime, 0.0f);
}

TEST_F(MatchmakingStateTest, ATimedWaitHandsOverItsStateWhenTheWaitHasPassed)
{
    CPlayerProfileV1 profile;
    blueprint.medallions = 20000;
    CTimedWaitState wait(&module, &events, &blueprint, nullptr, MatchmakingState::eLookUpRegion,
                         std::make_unique<CLookUpRegionState>(&module, &events, &blueprint, nullptr), &profile);
    wait.ApplyConfiguration(nlohmann::json::parse(R"({"wait_timer_default_value":3})"));
    Frames(wait, 2);
    EXPECT_FALSE(wait.HasNextState());
    Frames(wait, 1);
    eState next;
    auto lookUp = TakeNext(wait, next);
    EXPECT_EQ(next, MatchmakingState::eLookUpRegion);
    EXPECT_NE(dynamic_cast<CLookUpRegionState*>(lookUp.get()), nullptr);
}

TEST_F(MatchmakingStateTest, RegionLookUpAnswers)
{
    struct SCase
    {
        const char* name;
        const char* region;
        BRErrorType errorType;
        int code;
        eState next;
    };
    const SCase cases[] = {
        {"a region", "local", BRERROR_NONE, -1, MatchmakingState::eCreateMatch},
        {"no region yet", "NONE", BRERROR_NONE, -1, MatchmakingState::eNone},
        {"lost connection", "", BRERROR_HTTP, 7, MatchmakingState::eTestInternetAccess},
        {"service error", "", BRERROR_HTTP, 500, MatchmakingState::eNone},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        CLookUpRegionState lookUp(&module, &events, &blueprint, nullptr);
        lookUp.ApplyConfiguration(nlohmann::json::parse(R"({"bucket_expansion":{"early_create_chance":1.0}})"));
        lookUp.Process(FrameOf(0.0f));
        const BRError error = ServiceErrorOf(row.errorType, "", "", row.code);
        module.AnswerLast({{"region", row.region}}, row.errorType == BRERROR_NONE ? nullptr : &error);
        if (row.next == MatchmakingState::eNone)
        {
            EXPECT_FALSE(lookUp.HasNextState());
            continue;
        }
        eState next;
        auto state = TakeNext(lookUp, next);
        EXPECT_EQ(next, row.next);
    }
}

TEST_F(MatchmakingStateTest, AKnownRegionNeedsNoRequest)
{
    CLookUpRegionState lookUp(&module, &events, &blueprint, nullptr);
    lookUp.SetCachedRegion("local");
    lookUp.Process(FrameOf(0.0f));
    EXPECT_TRUE(module.On("/matchmaking/region").empty());
    EXPECT_TRUE(lookUp.HasNextState());
}

TEST_F(MatchmakingStateTest, EarlyCreateChanceIsKeptWithinZeroAndOne)
{
    struct SCase
    {
        double chance;
        float kept;
        bool logged;
    };
    const SCase cases[] = {{0.3, 0.3f, false}, {0.0, 0.0f, true}, {-2.0, 0.0f, true}, {5.0, 1.0f, true}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.chance);
        CLookUpRegionState lookUp(&module, &events, &blueprint, nullptr);
        CCaptureLog log;
        lookUp.ApplyConfiguration({{"bucket_expansion", {{"early_create_chance", row.chance}}}});
        EXPECT_FLOAT_EQ(lookUp.GetEarlyCreateChance(), row.kept);
        EXPECT_EQ(log.HasLineContaining("early_create_chance"), row.logged);
        // A chance of 0 never creates first.
        if (row.kept == 0.0f)
        {
            lookUp.ProceedToNextState("local");
            eState next;
            auto state = TakeNext(lookUp, next);
            EXPECT_EQ(next, MatchmakingState::eFindMatch);
        }
    }
}
