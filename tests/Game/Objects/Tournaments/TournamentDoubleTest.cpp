// test-labels: threads
// A tournament made, joined, started and read by two players through the services double on
// 127.0.0.1: the index entry, the channel's messages and the record each player rebuilds, and a join
// by a guessed id refused.
#include <chrono>
#include <ctime>
#include <fstream>
#include <optional>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModulePubSub.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUtility.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Networking/Http/CurlHttpRequestManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Serialization/jsoncpp/jsoncpp_archive.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentRequests.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/Game/Objects/Tournaments/TournamentServicesFixture.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/ScopedClock.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/services/Relay/RelayRawClients.h"
#include "tests/services/ServicesDouble.h"
#include "tests/services/SignedPost.h"
#include "tests/Support/ScopedSignIn.h"

namespace
{
using namespace Tournament;

constexpr const char* kDoubleKey = "0123456789ABCDEF"; // the placeholder key both sides default to

struct SPlayer
{
    std::string id;
    std::string session;
};

class TournamentDoubleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        BRManager::ResetForTests();
        BRSignature::ResetNonceCounterForTests();
        Settings::ResetToDefaults();
        ASSERT_TRUE(services.Start(std::string(), {"--test-controls"}));
        SBREndpointSettings settings;
        settings.apiBase[BRCLUSTER_LIVE] = services.BaseUrl();
        BREndpoints::SetSettings(settings);
        http = std::make_unique<CCurlHttpRequestManager>();
        br_set_http_interface(http.get());
        BRManager::GetManager()->Initialise(2, 43, kDoubleKey, BRCLUSTER_LIVE, nullptr, nullptr, nullptr, "osx", {});
        BRManager::GetManager()->StoreServerTime(static_cast<int64_t>(std::time(nullptr)) * 1000);
    }
    void TearDown() override
    {
        signIn.reset();
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        http.reset();
        BREndpoints::SetSettings(SBREndpointSettings());
        Settings::ResetToDefaults();
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
        CCore::ResetForTests();
    }

    SPlayer MakePlayer(const std::string& name)
    {
        const std::string id = std::to_string(9650000 + ++m_players);
        nlohmann::json identity = {{"identifier", id}, {"confirmation", BRSignature::Generate("", "", id, "")}};
        nlohmann::json create = identity;
        create["username"] = name;
        EXPECT_EQ(Post("/user/create/steam", create).first, 200);
        const nlohmann::json login = Post("/user/login/steam", identity).second;
        if (!login.is_object())
            return {};
        return {login["user"]["brapiID"].get<std::string>(), login["session"]["sessionID"].get<std::string>()};
    }

    // Requests from now on are the player's.
    void PlayAs(const SPlayer& player) { signIn.emplace(player.session, player.id); }
    // The player signed in: cleared in TearDown, before the services session goes.
    std::optional<CScopedSignIn> signIn;

    // The event, and every request it led to answered: the requests are signed with the session
    // of the moment, and the test changes players on one session.
    template <class T> bool AwaitOne(const CTournamentEventRecorder<T>& heard)
    {
        BRModules* modules = BRManager::GetManager()->GetModules();
        return StepUntil([this] { http->Process(); },
                         [&heard, modules]
                         {
                             return !heard.seen.empty() && modules->PubSub()->GetActiveRequestCount() == 0 &&
                                    modules->Utilities()->GetActiveRequestCount() == 0;
                         });
    }

    // Asks, as the creator, for a tournament of four seats and one map a game that the creator
    // plays in; whether the request was sent.
    bool MakeTournament(const SPlayer& creator, const std::string& name, bool isPublic)
    {
        PlayAs(creator);
        STournamentRules rules;
        rules.creatorIsPlayer = true;
        rules.maxPlayers = 4;
        rules.minPlayers = 2;
        rules.mapsPerGame = 1;
        return CreateTournament(&events, REACH_REACHABLE, rules, STournamentState(),
                                FourSeatSummary(creator.id, name, isPublic));
    }

    // The creator's tournament made and its answer heard: its id, or empty (and a failure) when it
    // was not made.
    std::string MadeTournament(const SPlayer& creator, const std::string& name, bool isPublic)
    {
        CTournamentEventRecorder<CreateTournamentResultEvent> created(events);
        if (!MakeTournament(creator, name, isPublic) || !AwaitOne(created))
        {
            ADD_FAILURE() << "the create request was not sent or not answered";
            return std::string();
        }
        EXPECT_TRUE(created.seen[0].success) << created.seen[0].errorText;
        return created.seen[0].success ? created.seen[0].tournament.id : std::string();
    }

    // The player's record rebuilt from the whole channel.
    STournamentData Read(const SPlayer& player, const std::string& id)
    {
        PlayAs(player);
        CTournamentEventRecorder<UpdateTournamentResultEvent> heard(events);
        EXPECT_TRUE(GetTournamentData(&events, REACH_REACHABLE, STournamentData(id)));
        EXPECT_TRUE(AwaitOne(heard));
        if (heard.seen.empty())
            return STournamentData();
        EXPECT_TRUE(heard.seen[0].success);
        return heard.seen[0].tournament;
    }

    nlohmann::json Document(const std::string& id)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Get("/_double/es/tournaments/" + id);
        if (!result || result->status != 200)
            return nullptr;
        return nlohmann::json::parse(result->body, nullptr, false);
    }

    static std::string Text(const STournamentData& record)
    {
        jsoncpp_archive archive;
        std::string text;
        archive.Serialize(record, text, false);
        return text;
    }

    std::pair<int, nlohmann::json> PostSigned(const SPlayer& player, const std::string& path,
                                              const nlohmann::json& data)
    {
        return PostSignedToDouble(services.HttpPort(), path, data, kDoubleKey, "hand-" + std::to_string(++m_nonce),
                                  player.session);
    }

    std::pair<int, nlohmann::json> Post(const std::string& path, const nlohmann::json& data)
    {
        return PostSignedToDouble(services.HttpPort(), path, data, kDoubleKey, "hand-" + std::to_string(++m_nonce));
    }

    CTempDir data;
    CScopedEnv dataHome{"XDG_DATA_HOME", data.Path().c_str()};
    CManualClock clock{0.0, std::time(nullptr)};
    CScopedClock scopedClock{clock};
    CServicesDouble services;
    std::unique_ptr<CCurlHttpRequestManager> http;
    CEventManager events;

private:
    int m_nonce = 0;
    int m_players = 0;
};
} // namespace

TEST_F(TournamentDoubleTest, TwoPlayersBuildTheSameRecordOfATournamentOneMadeAndStarted)
{
    const SPlayer ann = MakePlayer("Ann");
    const SPlayer bob = MakePlayer("Bob");
    ASSERT_FALSE(ann.id.empty());
    ASSERT_FALSE(bob.id.empty());

    // Ann makes a public tournament she plays in.
    CTournamentEventRecorder<CreateTournamentResultEvent> created(events);
    ASSERT_TRUE(MakeTournament(ann, "Ann", true));
    ASSERT_TRUE(AwaitOne(created));
    ASSERT_TRUE(created.seen[0].success) << created.seen[0].errorText;
    const std::string id = created.seen[0].tournament.id;
    ASSERT_FALSE(id.empty()) << "the index names it";
    EXPECT_EQ(created.seen[0].publicData.id, id);

    // Bob joins; Ann starts it.
    PlayAs(bob);
    CTournamentEventRecorder<JoinTournamentResultEvent> joined(events);
    ASSERT_TRUE(JoinTournament(&events, REACH_REACHABLE, Read(bob, id)));
    ASSERT_TRUE(AwaitOne(joined));
    EXPECT_TRUE(joined.seen[0].success);

    const STournamentData before = Read(ann, id);
    EXPECT_EQ(before.players, (std::vector<std::string>{ann.id, bob.id}));
    CTournamentEventRecorder<StartTournamentResultEvent> started(events);
    ASSERT_TRUE(StartTournament(&events, REACH_REACHABLE, before, true));
    ASSERT_TRUE(AwaitOne(started));
    ASSERT_TRUE(started.seen[0].success);
    const uint64_t startAt = started.seen[0].tournament.state.startAt;
    EXPECT_GT(startAt, Settings::uiTimeToStartPublic);

    // A stranger's start is not believed; both players rebuild the same record.
    PlayAs(bob);
    CTournamentEventRecorder<StartTournamentResultEvent> refused(events);
    ASSERT_TRUE(StartTournament(&events, REACH_REACHABLE, before, false));
    ASSERT_TRUE(AwaitOne(refused));
    const STournamentData annRecord = Read(ann, id);
    const STournamentData bobRecord = Read(bob, id);
    EXPECT_EQ(annRecord.state.startAt, startAt);
    EXPECT_EQ(annRecord.creator, ann.id);
    EXPECT_EQ(annRecord.players, (std::vector<std::string>{ann.id, bob.id}));
    EXPECT_EQ(Text(annRecord), Text(bobRecord));

    // The index took Ann's start and refused Bob's.
    const nlohmann::json document = Document(id);
    ASSERT_TRUE(document.is_object());
    EXPECT_EQ(document["startAt"], startAt);
    EXPECT_EQ(document["creator"], ann.id);
}

TEST_F(TournamentDoubleTest, TheRelaysVerdictSettlesTheMapForBothPlayersWithinSecondsOfItsEnd)
{
    // The shipped settings name the account the services post as.
    std::ifstream file(std::string(KESH5_SOURCE_DIR) + "/content/Assets/JSON/ServerSettings/DefaultSettings.json");
    const nlohmann::json pack = nlohmann::json::parse(file, nullptr, false);
    const nlohmann::json::json_pointer block("/settings/tournament_settings");
    ASSERT_TRUE(pack.is_object() && pack.contains(block)) << "the pack's settings have no tournament block";
    Settings::ReadFromSKU(pack[block], nullptr);
    ASSERT_FALSE(Settings::sServiceAccountId.empty());
    Settings::uiTimeToStartPrivate = 0;

    // 1. Ann makes a private tournament of four seats and one map a game, and starts it at once
    // once Bob has joined: the two meet in the final.
    const SPlayer ann = MakePlayer("Ann");
    const SPlayer bob = MakePlayer("Bob");
    const std::string id = MadeTournament(ann, "Ann", false);
    ASSERT_FALSE(id.empty());
    CTournamentEventRecorder<JoinTournamentResultEvent> joined(events);
    ASSERT_TRUE(JoinTournament(&events, REACH_REACHABLE, Read(bob, id)));
    ASSERT_TRUE(AwaitOne(joined));
    ASSERT_TRUE(joined.seen[0].success);
    CTournamentEventRecorder<StartTournamentResultEvent> started(events);
    ASSERT_TRUE(StartTournament(&events, REACH_REACHABLE, Read(ann, id), false));
    ASSERT_TRUE(AwaitOne(started));
    ASSERT_TRUE(started.seen[0].success);

    // 2. Ann hosts the map's match on the relay; both report it under way.
    const auto [createStatus, match] =
        PostSigned(ann, "/matchmaking/anon/create",
                   {{"bucket", "relay"}, {"maxPlayers", 2}, {"metadata", {{"match_is_private", true}}}});
    ASSERT_EQ(createStatus, 200);
    const std::string matchId = match.value("matchID", "");
    const auto [joinStatus, seat] = PostSigned(bob, "/matchmaking/anon/join", {{"matchID", matchId}});
    ASSERT_EQ(joinStatus, 200);
    SBracketPosition annAt;
    for (const SPlayer* player : {&ann, &bob})
    {
        const STournamentData record = Read(*player, id);
        ASSERT_FALSE(record.bracket.rounds.empty()) << "started";
        if (player == &ann)
            annAt = record.bracket.GetCurrentMatchupPositionForPlayer(ann.id);
        CTournamentEventRecorder<MapStateResultEvent> reported(events);
        ASSERT_TRUE(NotifyMapState(&events, REACH_REACHABLE, record, matchId, EMatchupState::TMS_InGame));
        ASSERT_TRUE(AwaitOne(reported));
        ASSERT_TRUE(reported.seen[0].success);
    }

    // 3. Ann concedes on the relay. Without the services' verdict only the players' own reports
    // would settle the map, and those wait for the relay first.
    ASSERT_TRUE(RelayRawClients::ConcedeOnTheRelay(static_cast<uint16_t>(services.RelayTcpPort()), matchId,
                                                   match.value("ticketChecksum", 0u), seat.value("ticketChecksum", 0u),
                                                   true));
    ASSERT_EQ(annAt.round, 1) << "the first round gave both a bye";
    const auto mapOf = [&](const STournamentData& record)
    {
        const SMatchupData* matchup = record.bracket.GetMatchupAtPosition(annAt);
        return matchup != nullptr && !matchup->maps.empty() ? matchup->maps[0] : SMatchupMapData();
    };
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    STournamentData settled = Read(bob, id);
    while (!mapOf(settled).hasRelayResult && std::chrono::steady_clock::now() < limit)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        settled = Read(bob, id);
    }
    const SMatchupMapData map = mapOf(settled);
    ASSERT_TRUE(map.hasRelayResult) << "the services' verdict never settled the map";
    const size_t annSide = static_cast<size_t>(annAt.side);
    EXPECT_EQ(map.result[annSide], EResult::TR_LOSS);
    EXPECT_EQ(map.result[1 - annSide], EResult::TR_WIN);
    EXPECT_EQ(map.matchId, matchId);
    EXPECT_TRUE(settled.state.completed) << "the final decided ends the tournament";
    EXPECT_EQ(settled.GetTournamentWinner(), bob.id);
    EXPECT_EQ(Document(id)["completed"], true);
    EXPECT_EQ(Text(Read(ann, id)), Text(settled)) << "both players see the same end";
}

TEST_F(TournamentDoubleTest, AJoinByAGuessedIdIsRefusedAndTheRealOneTakesThePlayer)
{
    const SPlayer ann = MakePlayer("Ann");
    const SPlayer bob = MakePlayer("Bob");
    const std::string id = MadeTournament(ann, "Ann", true);
    ASSERT_FALSE(id.empty());

    // Bob's game joins the record it read, under an id one digit off the real one: the services
    // take no join on a channel no one listed.
    STournamentData guessed = Read(bob, id);
    ASSERT_EQ(guessed.id, id);
    guessed.id.back() = guessed.id.back() == '0' ? '1' : '0';
    PlayAs(bob);
    CTournamentEventRecorder<JoinTournamentResultEvent> refused(events);
    ASSERT_TRUE(JoinTournament(&events, REACH_REACHABLE, guessed));
    ASSERT_TRUE(AwaitOne(refused));
    EXPECT_FALSE(refused.seen[0].success) << "a join on " << guessed.id << " was taken";
    EXPECT_EQ(Read(ann, id).players, std::vector<std::string>{ann.id});

    // By the real id he is in.
    PlayAs(bob);
    CTournamentEventRecorder<JoinTournamentResultEvent> joined(events);
    ASSERT_TRUE(JoinTournament(&events, REACH_REACHABLE, Read(bob, id)));
    ASSERT_TRUE(AwaitOne(joined));
    EXPECT_TRUE(joined.seen[0].success);
    EXPECT_EQ(Read(ann, id).players, (std::vector<std::string>{ann.id, bob.id}));
}
