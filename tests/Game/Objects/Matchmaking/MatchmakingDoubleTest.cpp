// test-labels: threads
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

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
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetConnectionManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Events/NetworkMessageTranslator.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Matchmaking/States/ConnectToRelayState.h"
#include "Game/Objects/Matchmaking/States/InitialHandshakeState.h"
#include "Game/Objects/Matchmaking/States/RematchSyncState.h"
#include "Game/Objects/Matchmaking/States/UpdateTournamentState.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "tests/Game/Objects/Matchmaking/MatchmakingWorld.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/services/ServicesDouble.h"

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
        ASSERT_TRUE(services.Start());
        SetClock(&clock);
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
        SetClock(nullptr);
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
    void Frame(SMatchmakingClient& client)
    {
        client.Use();
        client.manager.Process(FrameOf(0.05f));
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
        const std::string text = data.dump();
        const std::string nonce = "hand-" + std::to_string(++m_nonce);
        const nlohmann::json envelope = {
            {"auth", {{"appID", 2}, {"skuID", 43}, {"device", nullptr}, {"session", nullptr}}},
            {"data", text},
            {"nonce", nonce},
            {"sig", BRSignature::Generate("", kDoubleKey, text, nonce)}};
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Post(path, envelope.dump(), "application/json");
        if (!result)
            return {0, nullptr};
        const nlohmann::json reply = nlohmann::json::parse(result->body, nullptr, false);
        if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_string())
            return {result->status, nullptr};
        return {result->status, nlohmann::json::parse(reply["data"].get<std::string>(), nullptr, false)};
    }

    CTempDir data;
    CScopedEnv dataHome{"XDG_DATA_HOME", data.Path().c_str()};
    // The client's nonces carry its time, which the double checks against its own clock.
    CManualClock clock{0.0, std::time(nullptr)};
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
    guest.events.SendEvent(new MatchmakingEvents::CFinishedMatchEvent());
    ASSERT_TRUE(FramesUntil(guest, MatchmakingState::eTestInternetAccess));
    EXPECT_EQ(Call(late, &BRModuleMatchmaker::GetMatchByID, BRMessageMatchmakingGet{matchID}).first,
              "ERR_MATCHMAKING_ADD_PLAYER_REASON_-1");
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

    guest.events.SendEvent(new MatchmakingEvents::CFinishedMatchEvent());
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

namespace
{
// Hears that the match is ready.
class CMatchReadyLog : public CObserver<MatchmakingEvents::CMatchReadyEvent>
{
public:
    explicit CMatchReadyLog(CEventManager* events) { Subscribe(events); }
    void HandleEvent(MatchmakingEvents::CMatchReadyEvent* event) override { ready.push_back(*event); }
    std::vector<MatchmakingEvents::CMatchReadyEvent> ready;
};

} // namespace

TEST_F(MatchmakingDoubleTest, TwoQuickMatchesMeetOnTheRelayOverTcpAndAreBothReady)
{
    LegacyNet::SLegacyConnectSettings connect;
    connect.ipv4RewritePattern = "{}.{}.{}.{}"; // the double's relay is addressed as it is
    LegacyNet::SetConnectSettings(connect);
    CLegacyNetConnectionManager connections;
    CLegacyNetworkQueue hostQueue{nullptr, 60.0f, 2.0f, 1446, true, false};
    CLegacyNetworkQueue guestQueue{nullptr, 60.0f, 2.0f, 1446, true, false};
    SMatchmakingClient& host = AddClient("Ann");
    SMatchmakingClient& guest = AddClient("Bob");
    host.manager.SetLegacyNetworkQueue(&hostQueue);
    guest.manager.SetLegacyNetworkQueue(&guestQueue);
    CMatchReadyLog hostReady(&host.events);
    CMatchReadyLog guestReady(&guest.events);
    for (SMatchmakingClient* client : {&host, &guest})
        client->manager.ApplyConfiguration(SearchConfiguration(client == &host ? 1.0 : 0.001));
    CMatchmakingBlueprint blueprint;
    blueprint.battleScore = 1200;
    blueprint.chosenMap = "HostsMap";
    blueprint.playerName = "Ann";

    // One frame of a client as the game runs it: the relay's messages, matchmaking, the queue.
    unsigned int frame = 0;
    const auto relayFrame = [&](SMatchmakingClient& client, CLegacyNetworkQueue& queue)
    {
        CNetworkMessage message;
        while (queue.Poll(message))
            NetworkMessageTranslator(&client.events, message, LegacyNet::CGameNetTickMessage());
        client.events.SendEvent(new MatchmakingEvents::CCheckMatchReadyEvent());
        Frame(client);
        SGameTime time;
        time.fDeltaTime = 0.05f;
        queue.Process(++frame, time);
        connections.ProcessConnections(time);
    };

    host.manager.LookForQuickMatch(blueprint);
    ASSERT_TRUE(FramesUntil(host, MatchmakingState::eConnectToRelay));
    blueprint.chosenMap = "GuestsMap";
    blueprint.playerName = "Bob";
    guest.manager.LookForQuickMatch(blueprint);
    ASSERT_TRUE(FramesUntil(guest, MatchmakingState::eConnectToRelay));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((hostReady.ready.empty() || guestReady.ready.empty()) && std::chrono::steady_clock::now() < deadline)
    {
        relayFrame(host, hostQueue);
        relayFrame(guest, guestQueue);
        std::this_thread::yield();
    }
    ASSERT_EQ(hostReady.ready.size(), 1u) << GetMatchmakingStateName(host.manager.GetCurrentState()) << "\n"
                                          << host.manager.GetForegroundStateObject()->Debug_GetInfo();
    ASSERT_EQ(guestReady.ready.size(), 1u) << GetMatchmakingStateName(guest.manager.GetCurrentState()) << "\n"
                                           << guest.manager.GetForegroundStateObject()->Debug_GetInfo();
    EXPECT_EQ(hostReady.ready[0].m_Opponent.name, "Bob");
    EXPECT_EQ(guestReady.ready[0].m_Opponent.name, "Ann");
    EXPECT_EQ(guestReady.ready[0].m_Map, "HostsMap") << "the guest plays the host's map";
    EXPECT_EQ(hostReady.ready[0].m_Map, "HostsMap");
    relayFrame(host, hostQueue);
    relayFrame(guest, guestQueue);
    EXPECT_EQ(host.manager.GetCurrentState(), MatchmakingState::eInGame);
    EXPECT_EQ(guest.manager.GetCurrentState(), MatchmakingState::eInGame);

    host.manager.SetLegacyNetworkQueue(nullptr);
    guest.manager.SetLegacyNetworkQueue(nullptr);
    hostQueue.Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
    guestQueue.Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
    LegacyNet::SetConnectSettings(LegacyNet::SLegacyConnectSettings());
}
