// test-labels: threads
// The replay road through the services double's program: two players meet on its relay, the host
// asks for the match to be recorded, one of them loses; the match is found in the index while it
// runs and once it is recorded, its recording comes from the replay host and reads back into two
// spectate clients that end the match the way it ended live.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/Http/CurlHttpRequestManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameEventNetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameNetTickMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetConnectionManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/PlayerDefeatedMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SetCleanupTimerMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpecifyMatchTicketMessage.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Events/MatchNetworkEvents.h"
#include "Game/Events/NetworkMessageTranslator.h"
#include "Game/Objects/Matchmaking/MatchData.h"
#include "Game/Objects/Replays/Replay.h"
#include "Game/Objects/Replays/ReplayManager.h"
#include "Game/Objects/Replays/ReplayPrinter.h"
#include "Game/Objects/Replays/SpectateClient.h"
#include "Game/Settings/ReplaySettings.h"
#include "tests/Support/ScopedClock.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/services/ServicesDouble.h"
#include "tests/services/SignedPost.h"

namespace
{
constexpr const char* kRoadKey = "0123456789ABCDEF"; // the placeholder key both sides default to

CNetworkMessage RoadGameEvent(const SNetworkEventData& payload)
{
    CNetworkEventWriter writer;
    payload.Serialise(writer);
    const std::vector<uint8_t>& bytes = writer.GetBytes();
    return LegacyNet::CGameEventNetworkMessage(std::string(bytes.begin(), bytes.end()));
}

std::vector<CNetworkMessage> RoadPreGame(const std::string& name)
{
    SSendingPlayerInfo info;
    info.accountId = name;
    info.name = name;
    info.map = "park";
    SOpponentLobbyLoaded lobby;
    lobby.roomName = "room of " + name;
    return {RoadGameEvent(info), RoadGameEvent(lobby), RoadGameEvent(SOpponentLoaded()),
            RoadGameEvent(SOpponentDeclaredRazeviFarmers())};
}

// Who a side's board hears won: the player that hears its opponent died.
struct SOpponentDiedLog : CObserver<CGameNetworkEvent<eNET_OpponentDied>>
{
    void HandleEvent(CGameNetworkEvent<eNET_OpponentDied>* /*event*/) override { ++heard; }
    int heard = 0;
};

class ReplayRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        BRManager::ResetForTests();
        BRSignature::ResetNonceCounterForTests();
        Replays::Settings::ResetToDefaults();
        ASSERT_TRUE(services.Start(data.Path().string()));
        SBREndpointSettings settings;
        settings.apiBase[BRCLUSTER_LIVE] = services.BaseUrl();
        settings.liveReplayStore = services.BaseUrl() + "/replays";
        BREndpoints::SetSettings(settings);
        http = std::make_unique<CCurlHttpRequestManager>();
        br_set_http_interface(http.get());
        BRManager::GetManager()->Initialise(2, 43, kRoadKey, BRCLUSTER_LIVE, nullptr, nullptr, nullptr, "osx", {});
        LegacyNet::SLegacyConnectSettings connect;
        connect.ipv4RewritePattern = "{}.{}.{}.{}";
        LegacyNet::SetConnectSettings(connect);
        m_time.fDeltaTime = 0.001f;
    }
    void TearDown() override
    {
        LegacyNet::SetConnectSettings(LegacyNet::SLegacyConnectSettings());
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        http.reset();
        BREndpoints::SetSettings(SBREndpointSettings());
        Replays::Settings::ResetToDefaults();
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
        CCore::ResetForTests();
    }

    // A signed request of a player (its session), as the client's modules sign one.
    nlohmann::json Post(const std::string& path, const nlohmann::json& body, const std::string& session = "")
    {
        const auto [status, data] = PostSignedToDouble(services.HttpPort(), path, body, kRoadKey,
                                                       "road-" + std::to_string(++m_nonce), session, 2, 43);
        EXPECT_EQ(status, 200) << path;
        return data;
    }

    std::string SignIn(const std::string& name)
    {
        const std::string id = std::to_string(8750000 + ++m_players);
        nlohmann::json identity = {{"identifier", id}, {"confirmation", BRSignature::Generate("", "", id, "")}};
        nlohmann::json create = identity;
        create["username"] = name;
        Post("/user/create/steam", create);
        const nlohmann::json login = Post("/user/login/steam", identity);
        return login["session"]["sessionID"].get<std::string>();
    }

    void Frame()
    {
        ++m_frame;
        for (CLegacyNetworkQueue* queue : {&m_host, &m_guest})
            queue->Process(m_frame, m_time);
        m_connections.ProcessConnections(m_time);
        CNetworkMessage message;
        while (m_host.Poll(message))
            NetworkMessageTranslator(&m_hostEvents, message, m_hostTick);
        while (m_guest.Poll(message))
            NetworkMessageTranslator(&m_guestEvents, message, m_guestTick);
        http->Process();
    }
    bool FramesUntil(const std::function<bool()>& done, int seconds = 30)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void Connect(CLegacyNetworkQueue& queue)
    {
        queue.AttemptConnection(REALTIME_PROTOCOL_TARN, false,
                                SNetworkHost{"127.0.0.1", "", static_cast<uint16_t>(services.RelayTcpPort())});
        ASSERT_TRUE(FramesUntil([&] { return queue.GetHasConnected(); }));
    }

    // One search through the manager's own road (the utility module); the records found.
    std::vector<Replays::tSharedReplay> Search(Replays::CReplayManager& manager, const Replays::CSearchFilter& filter)
    {
        bool done = false;
        std::vector<Replays::tSharedReplay> found;
        manager.SearchReplays(
            filter,
            [&](std::vector<Replays::tSharedReplay> replays)
            {
                done = true;
                found = std::move(replays);
            },
            Replays::Settings::uReplayLimit, 0, "Live");
        EXPECT_TRUE(FramesUntil([&] { return done; }));
        return found;
    }

    CTempDir data;
    CTempDir home;
    CScopedEnv dataHome{"XDG_DATA_HOME", home.Path().c_str()};
    CManualClock clock{0.0, std::time(nullptr)};
    CScopedClock scopedClock{clock};
    CServicesDouble services;
    std::unique_ptr<CCurlHttpRequestManager> http;
    CLegacyNetConnectionManager m_connections;
    CLegacyNetworkQueue m_host{nullptr, 60.0f, 2.0f, 1446, true, false};
    CLegacyNetworkQueue m_guest{nullptr, 60.0f, 2.0f, 1446, true, false};
    CEventManager m_hostEvents;
    CEventManager m_guestEvents;
    LegacyNet::CGameNetTickMessage m_hostTick;
    LegacyNet::CGameNetTickMessage m_guestTick;
    SGameTime m_time;
    unsigned int m_frame = 0;

private:
    int m_nonce = 0;
    int m_players = 0;
};
} // namespace

TEST_F(ReplayRoad, ATwoPlayerMatchIsRecordedFoundAndReplaysToTheSameWinner)
{
    // 1. Two players meet in one match of the match-maker and start it.
    const std::string ann = SignIn("Ann");
    const std::string bob = SignIn("Bob");
    const nlohmann::json created = Post("/matchmaking/create",
                                        {{"bucket", "arena"},
                                         {"maxPlayers", 2},
                                         {"metadata", {{"map", "park"}, {"players", {{"host", {{"name", "Ann"}}}}}}}},
                                        ann);
    const std::string matchID = created["matchID"].get<std::string>();
    ASSERT_TRUE(Replays::CReplayManager::IsValidMatchID(matchID)) << matchID;
    const nlohmann::json joined = Post("/matchmaking/join", {{"matchID", matchID}}, bob);
    Post("/matchmaking/start", {{"matchID", matchID}}, ann);
    Post("/matchmaking/start", {{"matchID", matchID}}, bob);
    Post("/matchmaking/update", {{"matchID", matchID}, {"modify", {{"metadata.players.guest.name", "setraw:Bob"}}}},
         bob);

    // 2. The match is found while it runs, by a player's name.
    Replays::CReplayManager manager(nullptr);
    Replays::CSearchFilter live;
    live.state = "running";
    live.maxAgeMS = Replays::Settings::uMaxAgeLiveMS;
    live.searchText = "BOB";
    std::vector<Replays::tSharedReplay> found = Search(manager, live);
    ASSERT_EQ(found.size(), 1u) << manager.GetLastQuery();
    EXPECT_EQ(found[0]->matchID, matchID);
    EXPECT_EQ(found[0]->state, "running");
    EXPECT_EQ(found[0]->matchMetadata.players[1].name, "Bob");

    // 3. They play on the double's relay; the host asks for the recording; the guest loses.
    // Each ticket carries the checksum the match-maker gave its player.
    Connect(m_host);
    Connect(m_guest);
    m_host.Send(LegacyNet::CSpecifyMatchTicketMessage(created["ticketChecksum"].get<uint32_t>(), 0, 30.0f, 6.0f, false,
                                                      matchID));
    m_guest.Send(LegacyNet::CSpecifyMatchTicketMessage(joined["ticketChecksum"].get<uint32_t>(), 1, 30.0f, 6.0f, false,
                                                       matchID));
    CNetworkMessage record;
    record.Add("ERPLY");
    m_host.Send(record);
    m_host.Send(LegacyNet::CSetCleanupTimerMessage(0.0f));
    for (const CNetworkMessage& message : RoadPreGame("Ann"))
        m_host.Send(message);
    for (const CNetworkMessage& message : RoadPreGame("Bob"))
        m_guest.Send(message);
    m_host.Send(LegacyNet::CGameNetTickMessage(1.0, 20, 1.0f, 1, 650.0, 250.0));
    m_guest.Send(LegacyNet::CGameNetTickMessage(1.0, 20, 1.0f, 1, 600.0, 250.0));
    m_guest.Send(LegacyNet::CPlayerDefeatedMessage(LegacyNet::CPlayerDefeatedMessage::eDefeated, false));
    SOpponentDiedLog hostHeard;
    SOpponentDiedLog guestHeard;
    hostHeard.Subscribe(&m_hostEvents);
    guestHeard.Subscribe(&m_guestEvents);
    ASSERT_TRUE(FramesUntil([&] { return hostHeard.heard > 0; }));
    EXPECT_EQ(guestHeard.heard, 0);
    const int liveWinner = 0; // the host heard its opponent die
    m_host.Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
    m_guest.Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);

    // 4. Once the room closes the recording is written and the record is finished.
    Replays::CSearchFilter recorded;
    recorded.searchText = "ann";
    ASSERT_TRUE(FramesUntil(
        [&]
        {
            found = Search(manager, recorded);
            return found.size() == 1 && found[0]->state == "finished";
        }))
        << manager.GetLastQuery();
    EXPECT_EQ(found[0]->matchID, matchID);
    EXPECT_GE(found[0]->players.size(), 2u);

    // 5. The recording from the replay host, as the file client unpacks a storage record.
    std::vector<std::string> urls;
    manager.SetDownloader(
        [this, &urls](const std::string& url, std::function<void(bool, const std::string&, const BRError*)> done)
        {
            urls.push_back(url);
            const std::string prefix = services.BaseUrl();
            httplib::Client client("127.0.0.1", services.HttpPort());
            auto result = client.Get(url.substr(prefix.size()));
            std::string compressed;
            std::string bytes;
            const bool ok = result && result->status == 200 && base64_to_string(result->body, compressed) &&
                            decompress(compressed.data(), compressed.size(), bytes);
            done(ok, bytes, nullptr);
        });
    std::vector<uint8_t> recording;
    manager.RequestReplayData(matchID,
                              [&](std::vector<uint8_t> bytes, const BRError*) { recording = std::move(bytes); });
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0], services.BaseUrl() + "/replays/2/" + matchID);
    ASSERT_FALSE(recording.empty());

    // 6. Read back, the loser's stream holds the defeat and the other side wins, as it did live.
    auto replay = std::make_shared<Replays::CReplay>();
    replay->bytes.assign(recording.begin(), recording.end());
    auto clients = std::make_shared<std::array<Replays::CSpectateClient, 2>>();
    (*clients)[1].SetPlayerID(1);
    for (Replays::CSpectateClient& client : *clients)
        client.SetSpectateMode(Replays::CSpectateClient::eSpectateMode_Replay);
    ASSERT_TRUE(Replays::CSpectateClient::DigestReplay(clients, replay));
    // The maintainers' printer lists the messages of both players, in the order of their times.
    Replays::CReplayPrinter printer(matchID);
    EXPECT_TRUE(printer.AddRecording(replay->bytes));
    const nlohmann::json printed = nlohmann::json::parse(printer.GetText());
    EXPECT_EQ(printed.at("replay_id"), matchID);
    std::array<int, 2> printedPerPlayer{};
    double lastTime = 0.0;
    for (const nlohmann::json& message : printed.at("messages"))
    {
        const unsigned player = message.at("player_id").get<unsigned>();
        ASSERT_LT(player, 2u);
        ++printedPerPlayer[player];
        EXPECT_GE(message.at("time").get<double>(), lastTime);
        lastTime = message.at("time").get<double>();
        EXPECT_FALSE(message.at("raw_hex").get<std::string>().empty());
    }
    EXPECT_GT(printedPerPlayer[0], 0);
    EXPECT_GT(printedPerPlayer[1], 0);
    EXPECT_EQ((*clients)[0].GetPlayerInfo().accountId, "Ann");
    EXPECT_EQ((*clients)[1].GetPlayerInfo().accountId, "Bob");
    SOpponentDiedLog board0;
    SOpponentDiedLog board1;
    board0.Subscribe((*clients)[0].GetOutputEventManager());
    board1.Subscribe((*clients)[1].GetOutputEventManager());
    for (Replays::CSpectateClient& client : *clients)
        client.Process(0.016f, 3600.0f);
    ASSERT_TRUE((*clients)[1].GetHasReceivedGameEndMessage());
    EXPECT_FALSE((*clients)[0].GetHasReceivedGameEndMessage());
    // The spectator's board of the side whose stream ends in the defeat is the loser's.
    EXPECT_EQ(board1.heard, 1);
    EXPECT_EQ(board0.heard, 0);
    const int replayWinner = (*clients)[1].GetHasReceivedGameEndMessage() ? 0 : 1;
    EXPECT_EQ(replayWinner, liveWinner);
    board0.Unsubscribe((*clients)[0].GetOutputEventManager());
    board1.Unsubscribe((*clients)[1].GetOutputEventManager());
    hostHeard.Unsubscribe(&m_hostEvents);
    guestHeard.Unsubscribe(&m_guestEvents);

    // 7. A match id that is no match id is not served.
    httplib::Client client("127.0.0.1", services.HttpPort());
    auto refused = client.Get("/replays/2/..%2Fservices.sqlite");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 404);
}
