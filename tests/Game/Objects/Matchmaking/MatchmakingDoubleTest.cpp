// test-labels: threads
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"
#include "Framework/NewFramework/Networking/Http/CurlHttpRequestManager.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/ConnectionManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetConnectionManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Objects/Matchmaking/LobbyDataBuilder.h"
#include "Game/Events/NetworkMessageTranslator.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Matchmaking/MatchReadyLobbyInfo.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Multiplayer/ConnectionInfoTracker.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyConnection.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyNetHandler.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "Game/Objects/Matchmaking/States/ConnectToRelayState.h"
#include "Game/Objects/Matchmaking/States/InitialHandshakeState.h"
#include "Game/Objects/Matchmaking/States/RematchSyncState.h"
#include "Game/Objects/Matchmaking/States/UpdateTournamentState.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Events/DisconnectGameEvent.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyExits.h"
#include "tests/Game/Objects/Matchmaking/MatchmakingWorld.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/ScopedClock.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/WallFrameClock.h"
#include "tests/services/ServicesDouble.h"
#include "tests/services/SignedPost.h"
#include "tests/Support/EventRecorder.h"

namespace
{
constexpr const char* kDoubleKey = "0123456789ABCDEF"; // the placeholder key both sides default to

// One client: its account's session, its own event manager, profile and matchmaking.
struct SMatchmakingClient
{
    explicit SMatchmakingClient(std::string sessionID)
        : session(std::move(sessionID)), manager(&module, &events, nullptr, &profile, nullptr)
    {
    }

    // Signs this client's requests from now on.
    void Use() const
    {
        BRManager::GetManager()->GetSessionModule()->StoreAccessToken(
            BRAccessToken(BRMessageSession{session, 4102444800000ull}));
    }

    std::string session;
    CEventManager events;
    CMatchmakingEventLog heard{&events};
    CPlayerProfileV1 profile;
    BRModuleMatchmaker module;
    CMatchmakingManager manager;
    // The frame time of frames run against the relay's sockets.
    CWallFrameClock frameClock;
};

// Matchmaking of several clients in this process against the services double on 127.0.0.1.
class MatchmakingDoubleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        BRManager::ResetForTests();
        BRSignature::ResetNonceCounterForTests();
        CGlobalRandom::Reset();
        // The clients step made-up time in lockstep and wait out every reply each frame: a search
        // held for real seconds would stall both, so the double answers searches at once.
        ASSERT_TRUE(services.Start(std::string(), {"--search-hold-ms", "0"}));
        SBREndpointSettings settings;
        settings.apiBase[BRCLUSTER_LIVE] = services.BaseUrl();
        BREndpoints::SetSettings(settings);
        http = std::make_unique<CCurlHttpRequestManager>();
        br_set_http_interface(http.get());
        BRManager::GetManager()->Initialise(2, 43, kDoubleKey, BRCLUSTER_LIVE, nullptr, nullptr, nullptr, "osx", {});
    }
    void TearDown() override
    {
        clients.clear();
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        http.reset();
        BREndpoints::SetSettings(SBREndpointSettings());
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
        CCore::ResetForTests();
        CGlobalRandom::Reset();
    }

    // A signed-in player of the double with its own client.
    SMatchmakingClient& AddClient(const std::string& name)
    {
        const std::string id = std::to_string(8650000 + clients.size());
        nlohmann::json identity = {{"identifier", id}, {"confirmation", BRSignature::Generate("", "", id, "")}};
        nlohmann::json create = identity;
        create["username"] = name;
        EXPECT_EQ(Post("/user/create/steam", create).first, 200);
        const nlohmann::json login = Post("/user/login/steam", identity).second;
        clients.push_back(std::make_unique<SMatchmakingClient>(login["session"]["sessionID"].get<std::string>()));
        return *clients.back();
    }

    // One frame of a client: its matchmaking under its own session, then the replies until none
    // of its requests is left in flight.
    void Frame(SMatchmakingClient& client, float seconds = 0.05f)
    {
        client.Use();
        client.manager.Process(FrameOf(seconds));
        ASSERT_TRUE(
            StepUntil([this] { http->Process(); }, [&client] { return client.module.GetActiveRequestCount() == 0; }));
    }
    // Frames until the client's foreground machine reaches the state (at most the count).
    bool FramesUntil(SMatchmakingClient& client, MatchmakingState::eState state, int count = 200)
    {
        for (int i = 0; i < count && client.manager.GetCurrentState() != state; ++i)
            Frame(client);
        return client.manager.GetCurrentState() == state;
    }

    // A module call of a client, waited for; the error name ("" on success) and the reply.
    template <class Message, class Response>
    std::pair<std::string, Response> Call(SMatchmakingClient& client,
                                          int (BRModuleMatchmaker::*operation)(Message&, BRModuleCallback<Response>),
                                          Message message)
    {
        client.Use();
        bool done = false;
        std::string errorName;
        Response reply{};
        (client.module.*operation)(message,
                                   [&](const BRError* error, Response response)
                                   {
                                       done = true;
                                       errorName = error ? error->m_sTypeText : std::string();
                                       reply = std::move(response);
                                   });
        EXPECT_TRUE(StepUntil([this] { http->Process(); }, [&done] { return done; }));
        return {errorName, reply};
    }

    static std::optional<CRelayHandoverView> Handover(const SMatchmakingClient& client)
    {
        return RelayHandoverOf(client.manager.GetForegroundStateObject());
    }

    std::pair<int, nlohmann::json> Post(const std::string& path, const nlohmann::json& data)
    {
        return PostSignedToDouble(services.HttpPort(), path, data, kDoubleKey, "hand-" + std::to_string(++m_nonce));
    }

    CTempDir data;
    CScopedEnv dataHome{"XDG_DATA_HOME", data.Path().c_str()};
    // The client's nonces carry its time, which the double checks against its own clock.
    CManualClock clock{0.0, std::time(nullptr)};
    CScopedClock scopedClock{clock};
    CServicesDouble services;
    std::unique_ptr<CCurlHttpRequestManager> http;
    std::vector<std::unique_ptr<SMatchmakingClient>> clients;

private:
    int m_nonce = 0;
};

// Every search in one bucket; the first client always creates first, the others (with the
// generator's fixed sequence) find first.
nlohmann::json SearchConfiguration(double earlyCreateChance)
{
    return {{"bucket_expansion",
             {{"max_wait_time", 120},
              {"battlescore_bounds", {1000}},
              {"win_loss_divisions", 1},
              {"early_create_chance", earlyCreateChance}}},
            {"create_match", {{"attempts_before_error", 3}}}};
}
} // namespace

TEST_F(MatchmakingDoubleTest, TwoQuickMatchesMeetInOneMatchOnTheRelay)
{
    SMatchmakingClient& host = AddClient("Ann");
    SMatchmakingClient& guest = AddClient("Bob");
    SMatchmakingClient& late = AddClient("Cid");
    host.manager.ApplyConfiguration(SearchConfiguration(1.0));
    guest.manager.ApplyConfiguration(SearchConfiguration(0.001));
    CMatchmakingBlueprint blueprint;
    blueprint.roomCRC = 42;
    blueprint.battleScore = 1200;

    CCaptureLog log;
    // The host creates a match and waits on its relay.
    host.manager.LookForQuickMatch(blueprint);
    ASSERT_TRUE(FramesUntil(host, MatchmakingState::eConnectToRelay));
    // The guest finds it and joins.
    guest.manager.LookForQuickMatch(blueprint);
    ASSERT_TRUE(FramesUntil(guest, MatchmakingState::eConnectToRelay));

    const std::optional<CRelayHandoverView> hostRelay = Handover(host);
    const std::optional<CRelayHandoverView> guestRelay = Handover(guest);
    ASSERT_TRUE(hostRelay.has_value());
    ASSERT_TRUE(guestRelay.has_value());
    EXPECT_EQ(hostRelay->GetMatchData().m_MatchID, guestRelay->GetMatchData().m_MatchID);
    EXPECT_EQ(hostRelay->GetLocalPlayerID(), 1u);
    EXPECT_EQ(guestRelay->GetLocalPlayerID(), 2u);
    EXPECT_TRUE(hostRelay->GetMatchData().m_bHost);
    EXPECT_FALSE(guestRelay->GetMatchData().m_bHost);
    for (const CRelayHandoverView* relay : {&*hostRelay, &*guestRelay})
    {
        EXPECT_EQ(relay->GetMatchData().m_RelayAddress, "127.0.0.1");
        EXPECT_EQ(relay->GetMatchData().m_RelayPort, static_cast<uint32_t>(services.RelayTcpPort()));
        EXPECT_EQ(relay->GetMatchData().m_RelayProtocol, "TCP");
    }
    EXPECT_TRUE(host.heard.names.empty()) << testing::PrintToString(host.heard.names);
    EXPECT_TRUE(guest.heard.names.empty())
        << testing::PrintToString(guest.heard.names) << testing::PrintToString(log.lines);
    const std::string matchID = hostRelay->GetMatchData().m_MatchID;

    // A third player is refused: the match is full.
    late.manager.RematchJoin(matchID);
    for (int i = 0; i < 3; ++i)
        Frame(late);
    EXPECT_EQ(late.heard.names, std::vector<std::string>{"full"});

    // Nobody outside the match may change it; its players may.
    EXPECT_EQ(
        Call(late, &BRModuleMatchmaker::UpdateMatch, BRMessageMatchmakingUpdate{matchID, {{"metadata.likes", "inc:1"}}})
            .first,
        "ERR_PERMISSION_DENIED");
    EXPECT_EQ(Call(late, &BRModuleMatchmaker::StartMatch, BRMessageMatchmakingStart{matchID}).first,
              "ERR_PERMISSION_DENIED");
    EXPECT_EQ(Call(late, &BRModuleMatchmaker::RemoveMatch, BRMessageMatchmakingRemoveMatch{matchID}).first,
              "ERR_PERMISSION_DENIED");
    EXPECT_EQ(Call(late, &BRModuleMatchmaker::LeaveMatchAnon,
                   BRMessageMatchmakingLeaveAnon{matchID, hostRelay->GetMatchData().m_PlayerGlobalID})
                  .first,
              "ERR_PERMISSION_DENIED");
    EXPECT_EQ(Call(guest, &BRModuleMatchmaker::UpdateMatch,
                   BRMessageMatchmakingUpdate{matchID,
                                              {{"metadata.players.guest.name", "setraw:007"},
                                               {"metadata.players.guest.hand", nlohmann::json({"add:12", "add:14"})}}})
                  .first,
              "");
    const auto record = Call(late, &BRModuleMatchmaker::GetMatchByID, BRMessageMatchmakingGet{matchID}).second;
    const nlohmann::json guestRecord = nlohmann::json(record.match.metadata)["players"]["guest"];
    EXPECT_EQ(guestRecord["name"], "007") << "setraw keeps text";
    EXPECT_EQ(guestRecord["hand"], nlohmann::json({12, 14})) << "add appends";
    EXPECT_EQ(record.match.playerCount, 2u);

    // The guest gives up: the match it joined is taken off the service.
    guest.events.SendEvent(std::make_unique<MatchmakingEvents::CFinishedMatchEvent>());
    ASSERT_TRUE(FramesUntil(guest, MatchmakingState::eTestInternetAccess));
    EXPECT_EQ(Call(late, &BRModuleMatchmaker::GetMatchByID, BRMessageMatchmakingGet{matchID}).first,
              "ERR_MATCHMAKING_ADD_PLAYER_REASON_-1");
}

namespace
{
// The matchmaking block of the pack's server settings, with the search's first move (create or
// find, otherwise drawn) fixed: 1 always creates first, 0.001 finds first.
nlohmann::json PackMatchmakingSettings(double earlyCreateChance)
{
    std::ifstream file(std::string(KESH5_SOURCE_DIR) + "/content/Assets/JSON/ServerSettings/DefaultSettings.json");
    const nlohmann::json pack = nlohmann::json::parse(file, nullptr, false);
    const nlohmann::json::json_pointer path("/settings/matchmaking/bucket_expansion");
    EXPECT_TRUE(pack.is_object() && pack.contains(path) && pack[path].is_object())
        << "the pack's settings have no bucket expansion";
    nlohmann::json matchmaking =
        pack.is_object() && pack.contains(path) ? pack["settings"]["matchmaking"] : nlohmann::json::object();
    matchmaking["bucket_expansion"]["early_create_chance"] = earlyCreateChance;
    return matchmaking;
}

// The first moves a search may be given through the early-create chance.
constexpr double kCreatesFirst = 1.0;
constexpr double kFindsFirst = 0.001;
// The pack's schedule: a searcher gives up two minutes after it began.
constexpr float kPackSearchEnds = 120.0f;
constexpr float kSearchFrame = 0.25f;

// How two searchers start: each one's first move, and when the second presses after the first.
struct SSearchStart
{
    const char* name;
    double firstMove;
    double secondMove;
    float secondStartsAfter; // seconds of the clients' game time
};
} // namespace

TEST_F(MatchmakingDoubleTest, TwoSearchersMeetWithThePacksSettingsWhenEverTheySearch)
{
    constexpr double kCreates = kCreatesFirst;
    constexpr double kFinds = kFindsFirst;
    const SSearchStart rows[] = {
        {"both find first at once: both create at once", kFinds, kFinds, 0.0f},
        {"both find first, a frame apart", kFinds, kFinds, 0.25f},
        {"both create first at once", kCreates, kCreates, 0.0f},
        {"one creates, the other finds, at once", kCreates, kFinds, 0.0f},
        {"one finds, the other creates, at once", kFinds, kCreates, 0.0f},
        {"both find first, twenty seconds apart", kFinds, kFinds, 20.0f},
        {"the second comes while the first waits in its match", kFinds, kFinds, 75.0f},
        {"the second creates while the first searches", kFinds, kCreates, 30.0f},
    };
    uint32_t room = 700;
    for (const SSearchStart& row : rows)
    {
        SCOPED_TRACE(row.name);
        SMatchmakingClient& first = AddClient("First" + std::to_string(room));
        SMatchmakingClient& second = AddClient("Second" + std::to_string(room));
        first.manager.ApplyConfiguration(PackMatchmakingSettings(row.firstMove));
        second.manager.ApplyConfiguration(PackMatchmakingSettings(row.secondMove));
        // A room of its own, so that no row meets another's matches.
        CMatchmakingBlueprint blueprint;
        blueprint.roomCRC = ++room;

        std::optional<CRelayHandoverView> relays[2];
        SMatchmakingClient* clients[2] = {&first, &second};
        bool searching[2] = {false, false};
        float now = 0.0f;
        for (; now < kPackSearchEnds + row.secondStartsAfter && (!relays[0] || !relays[1]); now += kSearchFrame)
            for (int i = 0; i < 2; ++i)
            {
                SMatchmakingClient& client = *clients[i];
                if (relays[i] || (i == 1 && now < row.secondStartsAfter))
                    continue;
                if (!searching[i])
                {
                    client.manager.LookForQuickMatch(blueprint);
                    searching[i] = true;
                }
                Frame(client, kSearchFrame);
                // A client that has its match stops here: pairing is what is asked.
                if (client.manager.GetCurrentState() == MatchmakingState::eConnectToRelay)
                    relays[i] = Handover(client);
                ASSERT_TRUE(client.heard.names.empty()) << testing::PrintToString(client.heard.names);
            }
        ASSERT_TRUE(relays[0].has_value()) << "the first found no match in " << now << " s";
        ASSERT_TRUE(relays[1].has_value()) << "the second found no match in " << now << " s";
        EXPECT_EQ(relays[0]->GetMatchData().m_MatchID, relays[1]->GetMatchData().m_MatchID);
        EXPECT_NE(relays[0]->GetMatchData().m_bHost, relays[1]->GetMatchData().m_bHost) << "one host, one guest";
        EXPECT_NE(relays[0]->GetLocalPlayerID(), relays[1]->GetLocalPlayerID());
        // Both met while the first still waited: within its two minutes.
        EXPECT_LE(now, kPackSearchEnds);
    }
}

TEST_F(MatchmakingDoubleTest, AnInvitedPlayerLeavesAPrivateMatchWhichGoesWhenEmpty)
{
    SMatchmakingClient& host = AddClient("Ann");
    SMatchmakingClient& guest = AddClient("Bob");
    CMatchmakingBlueprint blueprint;
    blueprint.privateMatch = true;
    blueprint.creator = true;
    host.manager.CreatePrivateMatch(blueprint);
    ASSERT_TRUE(FramesUntil(host, MatchmakingState::eConnectToRelay));
    const CMatchData hostMatch = Handover(host)->GetMatchData();

    blueprint.creator = false;
    guest.manager.JoinPrivateMatch(hostMatch.m_MatchID, blueprint);
    ASSERT_TRUE(FramesUntil(guest, MatchmakingState::eConnectToRelay));
    EXPECT_EQ(Handover(guest)->GetLocalPlayerID(), 2u);

    guest.events.SendEvent(std::make_unique<MatchmakingEvents::CFinishedMatchEvent>());
    Frame(guest);
    EXPECT_EQ(guest.manager.GetCurrentState(), MatchmakingState::eLeaveMatch);
    ASSERT_TRUE(FramesUntil(guest, MatchmakingState::eTestInternetAccess));
    auto record = Call(host, &BRModuleMatchmaker::GetMatchByID, BRMessageMatchmakingGet{hostMatch.m_MatchID});
    EXPECT_EQ(record.first, "");
    EXPECT_EQ(record.second.match.playerCount, 1u) << "only the guest left";

    // The host leaves too: nobody is left and the match goes.
    EXPECT_EQ(Call(host, &BRModuleMatchmaker::LeaveMatchAnon,
                   BRMessageMatchmakingLeaveAnon{hostMatch.m_MatchID, hostMatch.m_PlayerGlobalID})
                  .first,
              "");
    EXPECT_EQ(Call(host, &BRModuleMatchmaker::GetMatchByID, BRMessageMatchmakingGet{hostMatch.m_MatchID}).first,
              "ERR_MATCHMAKING_ADD_PLAYER_REASON_-1");
}

TEST_F(MatchmakingDoubleTest, APrivateMatchIsFoundOnlyByItsCodeAndSeenWholeOnlyByItsPlayers)
{
    SMatchmakingClient& host = AddClient("Ann");
    SMatchmakingClient& guest = AddClient("Bob");
    SMatchmakingClient& stranger = AddClient("Eve");
    CMatchmakingBlueprint blueprint;
    blueprint.privateMatch = true;
    blueprint.creator = true;
    host.manager.CreatePrivateMatch(blueprint);
    ASSERT_TRUE(FramesUntil(host, MatchmakingState::eConnectToRelay));
    const CMatchData hostMatch = Handover(host)->GetMatchData();

    // A search of the private bucket, signed or not, hands out no code.
    BRMessageMatchmakingFindMatch find;
    find.buckets = {"private"};
    find.maxPlayers = 2;
    const auto found = Call(stranger, &BRModuleMatchmaker::FindMatch, find);
    EXPECT_EQ(found.first, "");
    EXPECT_FALSE(found.second.foundMatch);
    EXPECT_NE(found.second.matchID, hostMatch.m_MatchID);
    // A look-up by the code shows a stranger the room it is played in, nothing else.
    const auto seen = Call(stranger, &BRModuleMatchmaker::GetMatchByID, BRMessageMatchmakingGet{hostMatch.m_MatchID});
    ASSERT_EQ(seen.first, "");
    const nlohmann::json strangersView = seen.second.match.metadata;
    EXPECT_TRUE(strangersView.contains("match_room_crc")) << "the guest checks the room before joining";
    EXPECT_EQ(strangersView.size(), 1u) << strangersView.dump();
    const auto whole = Call(host, &BRModuleMatchmaker::GetMatchByID, BRMessageMatchmakingGet{hostMatch.m_MatchID});
    EXPECT_TRUE(nlohmann::json(whole.second.match.metadata).contains("relay_server_port"));

    // The invited friend joins by the code and reaches the relay as the guest.
    blueprint.creator = false;
    guest.manager.JoinPrivateMatch(hostMatch.m_MatchID, blueprint);
    ASSERT_TRUE(FramesUntil(guest, MatchmakingState::eConnectToRelay));
    EXPECT_EQ(Handover(guest)->GetLocalPlayerID(), 2u);
    EXPECT_EQ(Handover(guest)->GetMatchData().m_MatchID, hostMatch.m_MatchID);
}

namespace
{
// Hears that the match is ready.
using CMatchReadyLog = CEventRecorder<MatchmakingEvents::CMatchReadyEvent>;

// How the two clients reach the relay: the legacy road (its own connection threads, TARN framing)
// or the newer one the pack's settings choose (the connection manager's thread, RAVoduz framing
// to the published connect port).
enum class eRelayRoad
{
    Legacy,
    Newer
};

// The two clients' transport for one road, torn down in order whichever way the test ends.
class CRelayRoad
{
public:
    CRelayRoad(eRelayRoad road, const nlohmann::json& networkSettings, uint16_t connectPort) : m_Road(road)
    {
        LegacyFeatures::ResetForTests();
        LegacyNet::SetConnectSettings(LegacyNet::SLegacyConnectSettings::FromSettings({{"network", networkSettings}}));
        if (road == eRelayRoad::Legacy)
        {
            LegacyFeatures::bUseLegacyNetworking = true;
            host = std::make_unique<CLegacyNetworkQueue>(nullptr, 60.0f, 2.0f, connectPort, true, false);
            guest = std::make_unique<CLegacyNetworkQueue>(nullptr, 60.0f, 2.0f, connectPort, true, false);
            return;
        }
        LegacyFeatures::bUseTransitionalNetQueue = true;
        LegacyFeatures::bUseRAVoduzProtocol = true;
        m_pManager = std::make_shared<CConnectionManager>(&m_TransportEvents, nullptr);
        m_pManager->SetAutoUpdateReceivingDelegates(false);
        m_pManager->_NetworkThread_SetUpdateDelegatesInterval(0.001f);
        m_pManager->StartNetworkThread();
        host = std::make_unique<CLegacyNetworkQueue>(m_pManager, 60.0f, 2.0f, connectPort, true, true);
        guest = std::make_unique<CLegacyNetworkQueue>(m_pManager, 60.0f, 2.0f, connectPort, true, true);
    }
    ~CRelayRoad()
    {
        host.reset();
        guest.reset();
        if (m_pManager)
            m_pManager->StopNetworkThread();
        LegacyNet::SetConnectSettings(LegacyNet::SLegacyConnectSettings());
        LegacyFeatures::ResetForTests();
    }
    CRelayRoad(const CRelayRoad&) = delete;
    CRelayRoad& operator=(const CRelayRoad&) = delete;

    // The transport's part of a frame, as the application's end of frame runs it.
    void EndFrame(CLegacyNetworkQueue& queue, unsigned int frame, const SGameTime& time)
    {
        if (m_pManager)
            m_pManager->UpdateTrackedReceivingDelegates();
        queue.Process(frame, time);
        if (m_Road == eRelayRoad::Legacy)
            m_Legacy.ProcessConnections(time);
    }

    std::unique_ptr<CLegacyNetworkQueue> host;
    std::unique_ptr<CLegacyNetworkQueue> guest;

private:
    eRelayRoad m_Road;
    CEventManager m_TransportEvents;
    CLegacyNetConnectionManager m_Legacy;
    std::shared_ptr<CConnectionManager> m_pManager;
};

// The "network" block of the pack's server settings, as ./run publishes it: the relay's connect
// port is the double's.
nlohmann::json PackNetworkSettings(int relayPort)
{
    std::ifstream file(std::string(KESH5_SOURCE_DIR) + "/content/Assets/JSON/ServerSettings/DefaultSettings.json");
    const nlohmann::json pack = nlohmann::json::parse(file, nullptr, false);
    // The block lives under the file's "settings"; without it the relay's address would be
    // rewritten by the placeholder pattern into a name that never resolves.
    const nlohmann::json::json_pointer path("/settings/network");
    EXPECT_TRUE(pack.is_object() && pack.contains(path) && pack[path].is_object())
        << "the pack's settings have no network block";
    nlohmann::json network = pack.is_object() && pack.contains(path) ? pack[path] : nlohmann::json::object();
    network["ravoduz_connect_port"] = relayPort;
    return network;
}
} // namespace

class MatchmakingRelayRoadTest : public MatchmakingDoubleTest, public ::testing::WithParamInterface<eRelayRoad>
{
protected:
    // Both clients search, meet on the relay and run the handshake until each has heard that the
    // match is ready (or the wall-clock limit passes).
    void MeetOnTheRelay(CRelayRoad& road, CMatchReadyLog& hostReady, CMatchReadyLog& guestReady,
                        SMatchmakingClient& host, SMatchmakingClient& guest)
    {
        for (SMatchmakingClient* client : {&host, &guest})
            client->manager.ApplyConfiguration(SearchConfiguration(client == &host ? 1.0 : 0.001));
        CMatchmakingBlueprint blueprint;
        blueprint.battleScore = 1200;
        blueprint.chosenMap = "HostsMap";
        blueprint.playerName = "Ann";
        host.manager.LookForQuickMatch(blueprint);
        ASSERT_TRUE(FramesUntil(host, MatchmakingState::eConnectToRelay));
        blueprint.chosenMap = "GuestsMap";
        blueprint.playerName = "Bob";
        guest.manager.LookForQuickMatch(blueprint);
        ASSERT_TRUE(FramesUntil(guest, MatchmakingState::eConnectToRelay));

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((hostReady.seen.empty() || guestReady.seen.empty()) && std::chrono::steady_clock::now() < deadline)
        {
            RelayFrame(road, host, *road.host);
            RelayFrame(road, guest, *road.guest);
            std::this_thread::yield();
        }
    }

    // One frame of a client as the game runs it: the relay's messages, the screen that waits asks
    // whether the match is ready, matchmaking, then the transport. The frame lasts what it took on
    // the wall clock: with a fixed step the relay connect's attempts ran out in a few
    // milliseconds of a tight loop, before a loaded machine's network thread had connected.
    void RelayFrame(CRelayRoad& road, SMatchmakingClient& client, CLegacyNetworkQueue& queue)
    {
        RelayFrame(road, client, queue, client.frameClock.NextFrame());
    }
    // The same frame with a given length, for a test whose clock the double follows.
    void RelayFrame(CRelayRoad& road, SMatchmakingClient& client, CLegacyNetworkQueue& queue, float seconds)
    {
        CNetworkMessage message;
        while (queue.Poll(message))
            NetworkMessageTranslator(&client.events, message, LegacyNet::CGameNetTickMessage());
        client.events.SendEvent(std::make_unique<MatchmakingEvents::CCheckMatchReadyEvent>());
        Frame(client, seconds);
        SGameTime time;
        time.fDeltaTime = seconds;
        road.EndFrame(queue, ++m_frame, time);
        // The game's frames are fixed here, but a relay connect takes what it takes on the wall
        // clock: a loaded machine's connect may outlast the state's attempts of a tight loop. The
        // frame waits for it without game time passing, as a slow connect would span a few real
        // frames.
        const auto connectDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        SGameTime still;
        while (queue.GetIsConnecting() && std::chrono::steady_clock::now() < connectDeadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            road.EndFrame(queue, ++m_frame, still);
        }
    }

private:
    unsigned int m_frame = 0;
};

TEST_P(MatchmakingRelayRoadTest, TwoQuickMatchesMeetOnTheRelayAndAreBothReady)
{
    const nlohmann::json network = GetParam() == eRelayRoad::Legacy
                                       ? nlohmann::json{{"ipv4_rewrite_pattern", "{}.{}.{}.{}"}}
                                       : PackNetworkSettings(services.RelayTcpPort());
    CRelayRoad road(GetParam(), network, static_cast<uint16_t>(services.RelayTcpPort()));
    SMatchmakingClient& host = AddClient("Ann");
    SMatchmakingClient& guest = AddClient("Bob");
    host.manager.SetLegacyNetworkQueue(road.host.get());
    guest.manager.SetLegacyNetworkQueue(road.guest.get());
    CMatchReadyLog hostReady{&host.events};
    CMatchReadyLog guestReady{&guest.events};
    MeetOnTheRelay(road, hostReady, guestReady, host, guest);

    ASSERT_EQ(hostReady.seen.size(), 1u) << GetMatchmakingStateName(host.manager.GetCurrentState()) << "\n"
                                         << host.manager.GetForegroundStateObject()->Debug_GetInfo();
    ASSERT_EQ(guestReady.seen.size(), 1u) << GetMatchmakingStateName(guest.manager.GetCurrentState()) << "\n"
                                          << guest.manager.GetForegroundStateObject()->Debug_GetInfo();
    EXPECT_EQ(hostReady.seen[0].m_Opponent.name, "Bob");
    EXPECT_EQ(guestReady.seen[0].m_Opponent.name, "Ann");
    EXPECT_EQ(guestReady.seen[0].m_Map, "HostsMap") << "the guest plays the host's map";
    EXPECT_EQ(hostReady.seen[0].m_Map, "HostsMap");
    RelayFrame(road, host, *road.host);
    RelayFrame(road, guest, *road.guest);
    EXPECT_EQ(host.manager.GetCurrentState(), MatchmakingState::eInGame);
    EXPECT_EQ(guest.manager.GetCurrentState(), MatchmakingState::eInGame);

    host.manager.SetLegacyNetworkQueue(nullptr);
    guest.manager.SetLegacyNetworkQueue(nullptr);
    road.host->Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
    road.guest->Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
}

// Two searchers with the pack's own matchmaking settings (only each one's first move fixed) meet
// through the double on its relay and both hear that the match is ready. The double's clock runs
// with the clients' game time, so its matches expire as they would while the players wait.
TEST_P(MatchmakingRelayRoadTest, TwoSearchersWithThePacksSettingsMeetOnTheRelayAtOnceOrApart)
{
    constexpr double kCreates = kCreatesFirst;
    constexpr double kFinds = kFindsFirst;
    const SSearchStart rows[] = {
        {"both find first at once", kFinds, kFinds, 0.0f},
        {"both create first at once", kCreates, kCreates, 0.0f},
        {"one creates, the other finds, at once", kCreates, kFinds, 0.0f},
        {"one finds, the other creates, at once", kFinds, kCreates, 0.0f},
        {"both find first, five seconds apart", kFinds, kFinds, 5.0f},
        {"both create first, five seconds apart", kCreates, kCreates, 5.0f},
        {"the first creates, the second finds five seconds later", kCreates, kFinds, 5.0f},
        {"the first finds, the second creates five seconds later", kFinds, kCreates, 5.0f},
    };
    const nlohmann::json network = GetParam() == eRelayRoad::Legacy
                                       ? nlohmann::json{{"ipv4_rewrite_pattern", "{}.{}.{}.{}"}}
                                       : PackNetworkSettings(services.RelayTcpPort());
    // Every account first: their sign-up is signed with the wall clock, before the double's runs on.
    std::vector<std::pair<SMatchmakingClient*, SMatchmakingClient*>> pairs;
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        SMatchmakingClient& first = AddClient("First" + std::to_string(i));
        pairs.emplace_back(&first, &AddClient("Second" + std::to_string(i)));
    }
    const int64_t startMs = static_cast<int64_t>(clock.GetCalendarTime()) * 1000;
    double gameTime = 0.0;
    uint32_t room = 800;
    for (size_t r = 0; r < std::size(rows); ++r)
    {
        const SSearchStart& row = rows[r];
        SCOPED_TRACE(row.name);
        CRelayRoad road(GetParam(), network, static_cast<uint16_t>(services.RelayTcpPort()));
        SMatchmakingClient* players[2] = {pairs[r].first, pairs[r].second};
        CLegacyNetworkQueue* queues[2] = {road.host.get(), road.guest.get()};
        CMatchReadyLog ready0{&players[0]->events};
        CMatchReadyLog ready1{&players[1]->events};
        const CMatchReadyLog* ready[2] = {&ready0, &ready1};
        players[0]->manager.ApplyConfiguration(PackMatchmakingSettings(row.firstMove));
        players[1]->manager.ApplyConfiguration(PackMatchmakingSettings(row.secondMove));
        // A room of its own, so that no row meets another's matches.
        CMatchmakingBlueprint blueprint;
        blueprint.roomCRC = ++room;
        bool searching[2] = {false, false};
        float now = 0.0f;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (; now < kPackSearchEnds + row.secondStartsAfter && (ready0.seen.empty() || ready1.seen.empty()) &&
               std::chrono::steady_clock::now() < deadline;
             now += kSearchFrame)
        {
            gameTime += kSearchFrame;
            clock.Advance(kSearchFrame);
            ASSERT_TRUE(services.SetFaults({{"fixedTimeMs", startMs + static_cast<int64_t>(gameTime * 1000.0)}}));
            for (int i = 0; i < 2; ++i)
            {
                if (!ready[i]->seen.empty() || (i == 1 && now < row.secondStartsAfter))
                    continue;
                if (!searching[i])
                {
                    players[i]->manager.SetLegacyNetworkQueue(queues[i]);
                    players[i]->manager.LookForQuickMatch(blueprint);
                    searching[i] = true;
                }
                RelayFrame(road, *players[i], *queues[i], kSearchFrame);
                ASSERT_TRUE(players[i]->heard.names.empty()) << testing::PrintToString(players[i]->heard.names);
            }
        }
        for (SMatchmakingClient* player : players)
            player->manager.SetLegacyNetworkQueue(nullptr);
        for (CLegacyNetworkQueue* queue : queues)
            queue->Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
        ASSERT_EQ(ready0.seen.size(), 1u) << "the first heard of no match in " << now << " s";
        ASSERT_EQ(ready1.seen.size(), 1u) << "the second heard of no match in " << now << " s";
        EXPECT_EQ(ready0.seen[0].m_Match.m_MatchID, ready1.seen[0].m_Match.m_MatchID) << "one match";
        EXPECT_NE(ready0.seen[0].m_Match.m_bHost, ready1.seen[0].m_Match.m_bHost) << "one host, one guest";
        EXPECT_LE(now, kPackSearchEnds) << "met after the first had given up";
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, MatchmakingRelayRoadTest, ::testing::Values(eRelayRoad::Legacy, eRelayRoad::Newer),
                         [](const ::testing::TestParamInfo<eRelayRoad>& info)
                         { return info.param == eRelayRoad::Legacy ? "LegacyTcpTarn" : "NewerRavoduzFromThePack"; });

namespace
{
// One line over a pipe between the two client processes, read with a wall-clock limit.
bool WriteLine(int fd, const std::string& line)
{
    const std::string text = line + "\n";
    return write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}
// Reads a whole line; empty when none came in time. `pending` keeps what was read past it.
std::string ReadLine(int fd, std::string& pending, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (pending.find('\n') == std::string::npos)
    {
        // Looks at the pipe at least once, so a limit of 0 takes a line that has already come.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0)
            return std::string();
        char buffer[256];
        const ssize_t got = read(fd, buffer, sizeof(buffer));
        if (got <= 0)
            return std::string();
        pending.append(buffer, static_cast<size_t>(got));
    }
    const size_t end = pending.find('\n');
    std::string line = pending.substr(0, end);
    pending.erase(0, end + 1);
    return line;
}
// Whether a line has come, without waiting.
bool LinePending(int fd, std::string& pending, std::string& line)
{
    line = ReadLine(fd, pending, 0);
    return !line.empty();
}

// Everything one client process runs: its account's matchmaking over the double, its own relay
// connection (legacy road, TARN framing), and once the match is ready the lobby's network side
// over that connection, built from the ready match as the matchmaking screen builds it.
class CClientProcessSide
{
public:
    CClientProcessSide(const std::string& session, CCurlHttpRequestManager& http) : m_Http(http), m_Client(session)
    {
        m_Client.manager.SetLegacyNetworkQueue(&m_Queue);
        m_Bag.m_pEventManager = &m_Client.events;
        m_Bag.m_pConnectionInfoTracker = &m_Tracker;
        m_Bag.m_pPlayerProfile = &m_Client.profile;
        m_Ready.Subscribe(&m_Client.events);
    }
    ~CClientProcessSide()
    {
        m_pPopups.reset();
        m_pWorld.reset();
        m_pHandler.reset();
        m_Bag.Nullify();
        m_Bag.m_pEventManager = nullptr;
        m_Bag.m_pConnectionInfoTracker = nullptr;
        m_Bag.m_pPlayerProfile = nullptr;
        m_Client.manager.SetLegacyNetworkQueue(nullptr);
        m_Queue.Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
    }

    SMatchmakingClient& Client() { return m_Client; }
    CLegacyNetworkQueue& Queue() { return m_Queue; }
    SLobbyData* Lobby() { return m_pLobby.get(); }
    CConnectionInfoTracker& Tracker() { return m_Tracker; }
    CGameScreen* Game() { return m_pWorld ? m_pWorld->screen : nullptr; }
    // The disconnect popups the game raised, by the player each names.
    std::vector<int> PopupPlayers() const
    {
        std::vector<int> players;
        if (m_pPopups)
            for (const CDisconnectGameEvent& popup : m_pPopups->seen)
                players.push_back(popup.m_iPlayer);
        return players;
    }

    // The lobby is done: its packet opens "GameScreen" over the same relay connection, and the
    // relay's messages go to the match from now on.
    bool OpenGame()
    {
        if (!m_pLobby)
            return false;
        m_pHandler->StartGame();
        m_pHandler.reset();
        m_pWorld = std::make_unique<CGameScreenWorld>();
        m_pWorld->bag.m_pNetworkQueue = &m_Queue;
        std::unique_ptr<SGameScreenPacket> packet =
            CLobbyExits::BuildGamePacket(&m_pWorld->bag, *m_pLobby, m_pRules.get(), &m_Room);
        if (!packet)
            return false;
        m_pPopups = std::make_unique<CEventRecorder<CDisconnectGameEvent>>(&m_pWorld->events);
        CGameScreen* game = m_pWorld->Open(*packet);
        if (!game)
            return false;
        // The loading screen's part: it starts the load and asks each frame whether the match may
        // begin, which is when each side tells the other it has loaded.
        game->StartLoading();
        m_bLoading = true;
        return true;
    }

    // One frame as the game runs it: the relay's messages, the lobby (which, like the matchmaking
    // screen before it, is what waits), matchmaking with its replies, then the transport. A frame
    // lasts what it took on the wall clock, as the game's frame loop measures it: each process
    // runs at its own pace, and a fixed step would let a fast process's handshake wait and
    // receive time-out run out while the other process is still in one slow frame.
    void Frame()
    {
        const float elapsed = m_FrameClock.NextFrame();
        CNetworkMessage message;
        CEventManager* received = m_pWorld ? &m_pWorld->events : &m_Client.events;
        while (m_Queue.Poll(message))
            NetworkMessageTranslator(received, message, m_LastTick);
        SGameTime time;
        time.fDeltaTime = elapsed;
        if (m_pWorld && m_pWorld->screen)
        {
            if (m_bLoading && m_pWorld->screen->HasCompletedLoading() && m_pWorld->screen->IsReady())
                m_bLoading = false;
            m_pWorld->Frames(1, time.fDeltaTime);
        }
        if (m_pHandler)
            m_pHandler->Process(time);
        else if (m_Client.manager.GetCurrentState() == MatchmakingState::eInitialHandshake)
            m_Client.events.SendEvent(std::make_unique<MatchmakingEvents::CCheckMatchReadyEvent>());
        m_Client.Use();
        m_Client.manager.Process(time);
        for (int i = 0; i < 400 && m_Client.module.GetActiveRequestCount() > 0; ++i)
        {
            m_Http.Process();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        m_Queue.Process(++m_Frame, time);
        m_Connections.ProcessConnections(time);
        if (!m_pLobby && !m_Ready.seen.empty())
            OpenLobby(m_Ready.seen.front());
    }

    bool FramesUntil(const std::function<bool()>& done, int seconds)
    {
        // The condition is asked once per frame: a line taken from the pipe is not there twice.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done())
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

private:
    void OpenLobby(const MatchmakingEvents::CMatchReadyEvent& ready)
    {
        SLobbyRulesInfo values;
        values.SendPlayerStatsRequest = false;
        m_pRules = std::make_unique<CLobbyRules>(values);
        std::unique_ptr<SLobbyScreenData> screen(CLobbyDataBuilder::BuildLobbyData(
            &m_Bag, MatchReadyInfoFromEvent(ready), m_pRules.get(), Tournament::STournamentData(),
            SPlayerStats(ready.m_Opponent.accountID), GM_Assault, 0, "MainMenuScreen"));
        const JSONObject noSettings;
        m_pLobby = std::make_unique<SLobbyData>(*screen, nullptr, &noSettings);
        m_Room.gameMode = GM_Assault;
        m_pHandler = std::make_unique<CLobbyNetHandler>(&m_Bag, m_pLobby.get(), &m_Room, m_pRules.get(), &m_Link, true);
    }

    CCurlHttpRequestManager& m_Http;
    SMatchmakingClient m_Client;
    CLegacyNetConnectionManager m_Connections;
    CLegacyNetworkQueue m_Queue{nullptr, 60.0f, 2.0f, 1446, true, false};
    CMatchQueueConnection m_Link{&m_Queue};
    CConnectionInfoTracker m_Tracker;
    CGameSystemPointers m_Bag{IBasePointers()};
    CMatchReadyLog m_Ready;
    std::unique_ptr<CLobbyRules> m_pRules;
    std::unique_ptr<SLobbyData> m_pLobby;
    RoomInfo m_Room;
    std::unique_ptr<CLobbyNetHandler> m_pHandler;
    std::unique_ptr<CGameScreenWorld> m_pWorld;
    std::unique_ptr<CEventRecorder<CDisconnectGameEvent>> m_pPopups;
    LegacyNet::CGameNetTickMessage m_LastTick;
    unsigned int m_Frame = 0;
    bool m_bLoading = false;
    CWallFrameClock m_FrameClock;
};

// Two client processes: the test's own (the host) and a child forked before either has a thread
// of its own (the guest). Each signs in to the double, searches, meets the other on the relay and
// opens its lobby; then the guest's connection drops.
class MatchmakingTwoProcessTest : public MatchmakingDoubleTest
{
protected:
    // The double and the accounts only: each process brings up its own HTTP client after the fork.
    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        BRManager::ResetForTests();
        BRSignature::ResetNonceCounterForTests();
        CGlobalRandom::Reset();
        // The clients step made-up time in lockstep and wait out every reply each frame: a search
        // held for real seconds would stall both, so the double answers searches at once.
        ASSERT_TRUE(services.Start(std::string(), {"--search-hold-ms", "0"}));
        SBREndpointSettings settings;
        settings.apiBase[BRCLUSTER_LIVE] = services.BaseUrl();
        BREndpoints::SetSettings(settings);
    }
    void BringUpHttp()
    {
        http = std::make_unique<CCurlHttpRequestManager>();
        br_set_http_interface(http.get());
        BRManager::GetManager()->Initialise(2, 43, kDoubleKey, BRCLUSTER_LIVE, nullptr, nullptr, nullptr, "osx", {});
    }
    // A signed-in account's session; no client is made for it in this process.
    std::string SignIn(const std::string& name)
    {
        const std::string id = std::to_string(8660000 + ++m_accounts);
        nlohmann::json identity = {{"identifier", id}, {"confirmation", BRSignature::Generate("", "", id, "")}};
        nlohmann::json create = identity;
        create["username"] = name;
        EXPECT_EQ(Post("/user/create/steam", create).first, 200);
        const nlohmann::json login = Post("/user/login/steam", identity).second;
        return login.is_object() ? login["session"]["sessionID"].get<std::string>() : std::string();
    }

    static void SetUpLegacyRoad()
    {
        LegacyNet::SLegacyConnectSettings connect;
        connect.ipv4RewritePattern = "{}.{}.{}.{}"; // the double's relay is addressed as it is
        LegacyNet::SetConnectSettings(connect);
    }
    static CMatchmakingBlueprint Blueprint(const std::string& name, const std::string& map)
    {
        CMatchmakingBlueprint blueprint;
        blueprint.battleScore = 1200;
        blueprint.playerName = name;
        blueprint.chosenMap = map;
        return blueprint;
    }

    int m_accounts = 0;

    // The guest's whole life in the child; what it saw goes to the parent line by line.
    [[noreturn]] void RunGuest(const std::string& session, int toParent, int fromParent)
    {
        std::string pending;
        SetUpLegacyRoad();
        BringUpHttp();
        int code = 0;
        {
            CClientProcessSide guest(session, *http);
            guest.Client().manager.ApplyConfiguration(SearchConfiguration(0.001));
            // The host has created its match first.
            if (ReadLine(fromParent, pending, 60000) != "search")
                code = 2;
            else
            {
                guest.Client().manager.LookForQuickMatch(Blueprint("Bob", "Meadow"));
                const bool inLobby = guest.FramesUntil(
                    [&] { return guest.Lobby() != nullptr && guest.Lobby()->opponentLobbyLoaded; }, 60);
                if (!inLobby)
                    code = 3;
                else
                {
                    const SLobbyData& lobby = *guest.Lobby();
                    const std::string met = lobby.players[lobby.opponentIndex].stats.Name + " " + lobby.mapName + " " +
                                            std::to_string(int(lobby.opponentIndex));
                    const bool started =
                        guest.OpenGame() && guest.FramesUntil([&] { return guest.Game()->HasStarted(); }, 60);
                    WriteLine(toParent, (started ? "game " : "nogame ") + met);
                    // Until told to drop, the match goes on.
                    std::string line;
                    while (!LinePending(fromParent, pending, line))
                    {
                        guest.Frame();
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    }
                    // The connection goes down under the match, as a lost network takes it.
                    guest.Queue().Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
                    guest.FramesUntil([&] { return !guest.PopupPlayers().empty(); }, 10);
                    std::string popups;
                    for (int player : guest.PopupPlayers())
                        popups += std::to_string(player);
                    WriteLine(toParent, "dropped popups:" + popups);
                }
            }
        }
        // No destructors of what the parent made before the fork; nothing of the child's own is left.
        _exit(code);
    }
};
} // namespace

TEST_F(MatchmakingTwoProcessTest, TwoClientProcessesMeetInTheMatchAndTheDropIsSeenOnBothSides)
{
    const std::string hostSession = SignIn("Ann");
    const std::string guestSession = SignIn("Bob");
    ASSERT_FALSE(hostSession.empty());
    ASSERT_FALSE(guestSession.empty());
    int up[2];
    int down[2];
    ASSERT_EQ(pipe(up), 0);
    ASSERT_EQ(pipe(down), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        close(up[0]);
        close(down[1]);
        RunGuest(guestSession, up[1], down[0]);
    }
    close(up[1]);
    close(down[0]);
    struct SReap
    {
        pid_t pid;
        int status = -1;
        ~SReap()
        {
            if (pid > 0 && status < 0)
            {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    } reap{child};
    std::string pending;

    SetUpLegacyRoad();
    BringUpHttp();
    {
        CClientProcessSide host(hostSession, *http);
        host.Client().manager.ApplyConfiguration(SearchConfiguration(1.0));
        host.Client().manager.LookForQuickMatch(Blueprint("Ann", "park"));
        ASSERT_TRUE(host.FramesUntil(
            [&] { return host.Client().manager.GetCurrentState() == MatchmakingState::eConnectToRelay; }, 30));
        ASSERT_TRUE(WriteLine(down[1], "search"));

        // Both lobbies open on the same match and hear each other's announcement.
        // The other process may be slow to answer on a loaded machine.
        ASSERT_TRUE(host.FramesUntil([&] { return host.Lobby() != nullptr && host.Lobby()->opponentLobbyLoaded; }, 300))
            << GetMatchmakingStateName(host.Client().manager.GetCurrentState());
        const SLobbyData& lobby = *host.Lobby();
        EXPECT_EQ(lobby.opponentIndex, 1) << "the host's opponent is player 1";
        EXPECT_EQ(lobby.players[1].stats.Name, "Bob");
        EXPECT_EQ(lobby.mapName, "park");
        EXPECT_EQ(host.Client().manager.GetCurrentState(), MatchmakingState::eInGame);

        // Both lobbies go on into the match, which starts once each has heard the other load.
        ASSERT_TRUE(host.OpenGame());
        std::string guestSaw;
        ASSERT_TRUE(host.FramesUntil([&] { return LinePending(up[0], pending, guestSaw); }, 90))
            << "the guest never reported its match";
        EXPECT_EQ(guestSaw, "game Ann park 0") << "the guest's opponent is the host, on the host's map";
        ASSERT_TRUE(host.FramesUntil([&] { return host.Game()->HasStarted(); }, 30));
        EXPECT_EQ(host.Game()->GetPacket().mapName, "park");
        for (int side = 0; side < 2; ++side)
            EXPECT_NE(host.Game()->GetSideGame(side), nullptr) << "side " << side;
        EXPECT_TRUE(host.PopupPlayers().empty());

        // The guest drops: its match raises its own disconnect popup, and the host's the
        // opponent's, from the relay's word of the drop.
        ASSERT_TRUE(WriteLine(down[1], "drop"));
        const auto dropped = std::chrono::steady_clock::now();
        EXPECT_TRUE(host.FramesUntil([&] { return !host.PopupPlayers().empty(); }, 20))
            << "the host heard nothing of the drop";
        EXPECT_LT(std::chrono::steady_clock::now() - dropped, std::chrono::seconds(10));
        EXPECT_EQ(host.PopupPlayers(), std::vector<int>{1}) << "the opponent is away";
        std::string guestDrop;
        ASSERT_TRUE(host.FramesUntil([&] { return LinePending(up[0], pending, guestDrop); }, 20));
        EXPECT_EQ(guestDrop, "dropped popups:0") << "one popup on the dropping side, naming itself";
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    reap.status = status;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the guest process ended with " << status;
    close(up[0]);
    close(down[1]);
    LegacyNet::SetConnectSettings(LegacyNet::SLegacyConnectSettings());
}
