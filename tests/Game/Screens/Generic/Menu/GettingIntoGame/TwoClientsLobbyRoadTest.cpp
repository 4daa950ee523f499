// test-labels: threads
// Two players in one process go from a paid arena's room-select record into one match against the
// services double: each runs the real matchmaking screen over its own matchmaking manager, meets
// the other on the relay (legacy road), then runs a whole lobby screen over its relay connection,
// pays in, takes the same map and the other's towers, and its packet opens "GameScreen".
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleBank.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Networking/Http/CurlHttpRequestManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetConnectionManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/Data/TrackList.h"
#include "Game/Events/NetworkMessageTranslator.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Matchmaking/States/MatchmakingState.h"
#include "Game/Objects/Matchmaking/States/MatchmakingStateIDs.h"
#include "Game/Objects/Multiplayer/ConnectionInfoTracker.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/RoomSelectScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/ZelkMatchmakingScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyExits.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleMap.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleTowerSelect.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/BankPurseDouble.h"
#include "tests/Game/TwoClientsOnTheDouble.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/WallFrameClock.h"
#include "tests/services/ServicesDouble.h"
#include "tests/services/SignedPost.h"

namespace
{
constexpr uint32_t kRoadEntryCost = 10;
constexpr uint64_t kRoadMedallions = 100;

// The paid arena both players choose, as the published settings list it.
const char* const kRoadRooms = R"([
    {"name": "Training", "gameMode": "Training", "RuleSet": "Default"},
    {"name": "Arena_Road", "gameMode": "Arena", "RuleSet": "Default", "entryCost": 10, "payout": 18,
     "enabled": true}])";

// The matchmaking screen as the room select opens it; the lobby it would open is handed to the
// test, which runs it outside the screen tree (the tree's transition screen needs a window).
class CRoadMatchmakingScreen : public CZelkMatchmakingScreen
{
public:
    using CZelkMatchmakingScreen::CZelkMatchmakingScreen;
    std::unique_ptr<SLobbyScreenData> lobby;
    std::vector<std::string> opened;
    std::vector<std::string> alerts; // title, then message, of each alert it raised

protected:
    bool IsOnline() const override { return true; }
    CBaseScreen* OpenScreen(CBaseScreen* /*parent*/, const std::string& name, IScreenData* data, float) override
    {
        opened.push_back(name);
        if (const auto* alert = dynamic_cast<const SAlertScreenData*>(data))
        {
            alerts.push_back(alert->title);
            alerts.push_back(alert->message);
        }
        if (const auto* record = dynamic_cast<const SLobbyScreenData*>(data))
            lobby = std::make_unique<SLobbyScreenData>(*record);
        return nullptr;
    }
};

// A plain screen at the root of one player's screens.
class CRoadRootScreen : public CQuibsBaseScreen
{
public:
    explicit CRoadRootScreen(CGameSystemPointers* pointers) : CQuibsBaseScreen("RoomSelectRoot", pointers) {}
};

// The lobby step a module runs, by its kind.
std::string StepName(const CLobbyModule* module)
{
    if (dynamic_cast<const CLobbyModule_Setup*>(module))
        return "set-up";
    if (dynamic_cast<const CLobbyModule_WaitForOpponent*>(module))
        return "waiting";
    if (dynamic_cast<const CLobbyModule_PayIn*>(module))
        return "pay-in";
    if (dynamic_cast<const CLobbyModule_Map*>(module))
        return "map";
    if (dynamic_cast<const CLobbyModule_TowerSelect*>(module))
        return "loadout";
    if (dynamic_cast<const CLobbyModule_BackOut*>(module))
        return module->GetLobbyState() == CLobbyModule::LOBBY_STATE_START_GAME ? "start" : "leave";
    return "other";
}

// One player's client: its session, event bus, profile, matchmaking, relay connection, screens.
class CRoadPlayer
{
public:
    CRoadPlayer(std::string sessionID, const std::string& name, OSXFileIO& files)
        : session(std::move(sessionID)), manager(&module, &events, nullptr, &profile, nullptr)
    {
        profile.CanSave = false;
        profile.Name = name;
        profile.Medallions = kRoadMedallions;
        rooms.RebuildCache(nlohmann::json::parse(kRoadRooms), true);
        tracks.ParseTracklistFile(&files);
        manager.SetLegacyNetworkQueue(&queue);
        IBasePointers base;
        base.m_pFileIO = &files;
        base.m_pInput = &input;
        base.m_pTransitions = &transitions;
        base.m_pEventManager = &events;
        bag = std::make_unique<CGameSystemPointers>(base);
        bag->m_pPlayerProfile = &profile;
        bag->m_pRoomDataList = &rooms;
        bag->m_pTrackList = &tracks;
        bag->m_pMatchmakingManager = &manager;
        bag->m_pNetworkQueue = &queue;
        bag->m_pConnectionInfoTracker = &tracker;
        screens = std::make_unique<CScreenManager>(bag.get());
        root = new CRoadRootScreen(bag.get());
        screens->Load(root, nullptr, 0, 0);
    }
    ~CRoadPlayer()
    {
        world.reset();
        if (lobby)
            lobby->Uninit();
        lobby.reset();
        screens.reset();
        manager.SetLegacyNetworkQueue(nullptr);
        queue.Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
        bag->Nullify();
        bag->m_pEventManager = nullptr;
        bag->m_pPlayerProfile = nullptr;
        bag->m_pRoomDataList = nullptr;
        bag->m_pTrackList = nullptr;
        bag->m_pMatchmakingManager = nullptr;
        bag->m_pNetworkQueue = nullptr;
        bag->m_pConnectionInfoTracker = nullptr;
        bag->m_pInput = nullptr;
        bag->m_pTransitions = nullptr;
        bag->m_pFileIO = nullptr;
    }

    // Signs this player's requests from now on.
    void Use() const
    {
        BRManager::GetManager()->GetSessionModule()->StoreAccessToken(
            BRAccessToken(BRMessageSession{session, 4102444800000ull}));
    }

    // The room select's entry: the record it keeps for the visit, with the chosen card's room,
    // handed to the matchmaking screen as GoToMatchMakingScreen hands it.
    void EnterRoom(const std::string& roomName)
    {
        SMatchMakingScreenData data;
        data.eGameMode = GM_Arena;
        data.sReturnScreen = "RoomSelectScreen";
        const RoomInfo* room = rooms.GetRoomByName(roomName);
        ASSERT_NE(room, nullptr);
        data.uRoomIndex = room->index;
        matchmaking = new CRoadMatchmakingScreen(bag.get());
        root->Load(matchmaking, &data, -1.0f, 0);
        matchmaking->Show();
    }

    // JOIN BATTLE's hand-over: the main menu opens the matchmaking screen on the typed code.
    void JoinByCode(const std::string& code)
    {
        SMatchMakingScreenData data;
        data.bPrivateMatch = true;
        data.bJoinPrivateMatch = true;
        data.sPrivateMatchID = code;
        data.sJoinMatchID = code;
        data.sReturnScreen = "PlayWithFriendsScreen";
        matchmaking = new CRoadMatchmakingScreen(bag.get());
        root->Load(matchmaking, &data, -1.0f, 0);
        matchmaking->Show();
    }

    // One frame as the game runs it: the relay's messages, the open screen, matchmaking with its
    // replies, then the transport.
    void Frame(CCurlHttpRequestManager& http, CLegacyNetConnectionManager& connections, float seconds)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        Use();
        CNetworkMessage message;
        while (queue.Poll(message))
            NetworkMessageTranslator(world ? &world->events : &events, message, tick);
        transitions.ProcessTransitions(seconds);
        if (world)
        {
            // The loading screen's part: it asks each frame whether the match may begin.
            if (world->screen->HasCompletedLoading())
                world->screen->IsReady();
            world->Frames(1, seconds);
        }
        else if (lobby)
        {
            lobby->Input(time);
            lobby->Process(time);
            const std::string step = StepName(lobby->GetModule());
            if (lobby->GetModule() && (steps.empty() || steps.back() != step))
                steps.push_back(step);
            Play();
        }
        else if (matchmaking)
        {
            matchmaking->Input(time);
            matchmaking->Process(time);
            input.EndOfFrame();
            if (matchmaking->lobby)
                OpenLobby();
        }
        manager.Process(time);
        BRModules* modules = BRManager::GetManager()->GetModules();
        for (int i = 0;
             i < 2000 && (module.GetActiveRequestCount() > 0 || modules->Bank()->GetActiveRequestCount() > 0); ++i)
        {
            http.Process();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        queue.Process(++frame, time);
        connections.ProcessConnections(time);
    }

    // The lobby step's part the player plays: the host confirms the map, each fills the loadout
    // with its picks and readies up.
    void Play()
    {
        CLobbyModule* step = lobby->GetModule();
        if (step == nullptr || step->GetStatus() != CLobbyModule::STATUS_INTERACTIVE)
            return;
        if (auto* map = dynamic_cast<CLobbyModule_MapSelect*>(step); map && !mapConfirmed)
        {
            CBaseButton confirm(nullptr, "Confirm", false);
            lobby->HandleButton(&confirm);
            mapConfirmed = true;
        }
        auto* loadout = dynamic_cast<CLobbyModule_TowerSelect*>(step);
        if (loadout == nullptr || readied)
            return;
        const std::vector<uint64_t> owned = loadout->GetOwnedCandidateTowers();
        if (owned.size() < 3)
        {
            ADD_FAILURE() << profile.GetName() << " owns too few towers to pick: " << owned.size();
            readied = true;
            return;
        }
        // The two players pick from opposite ends of the list, so their loadouts differ.
        for (int i = 0; i < 3; ++i)
        {
            const uint64_t tower = pickFromEnd ? owned[owned.size() - 1 - i] : owned[i];
            loadout->AddLoadoutTower(tower, true, true, true);
            picks.push_back(static_cast<int64_t>(tower));
        }
        CBaseButton ready(nullptr, "Ready", false);
        lobby->HandleButton(&ready);
        readied = true;
    }

    std::string session;
    std::string brapiID;
    CEventManager events;
    CPlayerProfileV1 profile;
    BRModuleMatchmaker module;
    CMatchmakingManager manager;
    CLegacyNetworkQueue queue{nullptr, 60.0f, 2.0f, 1446, true, false};
    CConnectionInfoTracker tracker;
    CRoomDataList rooms;
    CTrackList tracks;
    CInput input;
    CTransitions transitions;
    std::unique_ptr<CGameSystemPointers> bag;
    std::unique_ptr<CScreenManager> screens;
    CRoadRootScreen* root = nullptr;
    CRoadMatchmakingScreen* matchmaking = nullptr; // owned by the screen tree
    std::unique_ptr<CLobbyScreen> lobby;
    std::unique_ptr<CGameScreenWorld> world; // the match, once the lobby has started it
    std::vector<std::string> steps;
    std::vector<int64_t> picks;
    bool pickFromEnd = false;
    bool mapConfirmed = false;
    bool readied = false;
    LegacyNet::CGameNetTickMessage tick;
    unsigned int frame = 0;
    // Frames last what they took on the wall clock, as in the game: with a fixed step the relay
    // connect's attempts and the handshake's time-outs ran out within milliseconds of a tight
    // loop, before a loaded machine's connection threads had connected.
    CWallFrameClock frameClock;

private:
    // The lobby opens on the record the matchmaking screen built, over the relay connection
    // matchmaking made.
    void OpenLobby()
    {
        lobby = std::make_unique<CLobbyScreen>(bag.get());
        lobby->Init(matchmaking->lobby.release());
        matchmaking = nullptr;
    }
};

class TwoClientsLobbyRoadTest : public TwoClientsOnTheDoubleTest
{
protected:
    void SetUp() override
    {
        TwoClientsOnTheDoubleTest::SetUp();
        CRoomSelectScreen::ResetForTests();
        {
            CScopedEnv resources("KESH5_RESOURCES", KESH5_RESOURCE_DIR);
            files = std::make_unique<OSXFileIO>();
        }
        // The double's purse records the fee of the same paid room.
        std::ofstream((settings.Path() / "settings.json").string()) << nlohmann::json{
            {"settings", {{"Rooms", {{{"name", "Arena_Road"}, {"entryCost", kRoadEntryCost}, {"payout", 18}}}}}}};
        ASSERT_NO_FATAL_FAILURE(StartDouble({"--server-settings", (settings.Path() / "settings.json").string()}));
    }
    void TearDown() override
    {
        players.clear();
        CRoomSelectScreen::ResetForTests();
        TwoClientsOnTheDoubleTest::TearDown();
    }

    // A signed-in account of the double with a client of its own.
    CRoadPlayer& AddPlayer(const std::string& name)
    {
        // Its medallions are the profile's alone: the double's bank holds none.
        const SAccount account = CreateAccount(name, std::to_string(8670000 + players.size()));
        players.push_back(std::make_unique<CRoadPlayer>(account.session, name, *files));
        players.back()->brapiID = account.brapiID;
        return *players.back();
    }

    // What the double's bank holds for the player.
    int64_t BankMedallions(const CRoadPlayer& player)
    {
        return PurseDouble::ReadBankMedallions(player.session, player.brapiID, [this] { http->Process(); });
    }

    // The fee the match's purse holds for the player (the lobby's first game), as a repeated stake
    // answers it; -1 when the purse refuses.
    int64_t StakedFee(const CRoadPlayer& player, const std::string& matchID)
    {
        auto [status, answer] = PostSignedToDouble(services.HttpPort(), "/bank/match/stake",
                                                   {{"matchID", matchID}, {"game", 0}, {"room", "Arena_Road"}}, kKey,
                                                   "road-stake-" + player.brapiID, player.session);
        if (status != 200 || !answer.is_object() || !answer.contains("purse"))
            return -1;
        return answer["purse"].value("staked", int64_t{-1});
    }

    // Frames of both players in turn until the condition holds (bounded by a wall-clock limit,
    // the relay being real sockets).
    bool FramesUntil(const std::function<bool()>& done, int seconds = 60)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done())
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            for (auto& player : players)
                player->Frame(*http, connections, player->frameClock.NextFrame());
            std::this_thread::yield();
        }
        return true;
    }

    CTempDir settings;
    std::unique_ptr<OSXFileIO> files;
    std::vector<std::unique_ptr<CRoadPlayer>> players;
};
} // namespace

TEST_F(TwoClientsLobbyRoadTest, TwoPlayersGoFromTheRoomSelectThroughTheLobbyIntoOneMatch)
{
    CRoadPlayer& ann = AddPlayer("Ann");
    CRoadPlayer& bob = AddPlayer("Bob");
    bob.pickFromEnd = true;
    // Every search in one bucket: Ann creates the match, Bob finds it.
    const auto search = [](double earlyCreateChance)
    {
        return nlohmann::json{{"bucket_expansion",
                               {{"max_wait_time", 120},
                                {"battlescore_bounds", {1000}},
                                {"win_loss_divisions", 1},
                                {"early_create_chance", earlyCreateChance}}},
                              {"create_match", {{"attempts_before_error", 3}}}};
    };
    ann.manager.ApplyConfiguration(search(1.0));
    bob.manager.ApplyConfiguration(search(0.001));

    // 1. Both choose the paid arena's card; Ann's search starts first.
    ann.EnterRoom("Arena_Road");
    ASSERT_TRUE(FramesUntil([&] { return ann.manager.GetCurrentState() == MatchmakingState::eConnectToRelay; }, 30))
        << GetMatchmakingStateName(ann.manager.GetCurrentState());
    bob.EnterRoom("Arena_Road");

    // 2. They meet on the relay and each matchmaking screen hands over its lobby.
    ASSERT_TRUE(FramesUntil([&] { return ann.lobby && bob.lobby; }))
        << "Ann " << GetMatchmakingStateName(ann.manager.GetCurrentState()) << ", Bob "
        << GetMatchmakingStateName(bob.manager.GetCurrentState());
    EXPECT_EQ(ann.lobby->GetLobbyData()->opponentIndex, 1) << "Ann created the match and hosts it";
    EXPECT_EQ(bob.lobby->GetLobbyData()->opponentIndex, 0);
    EXPECT_EQ(ann.lobby->GetLobbyData()->matchData.matchId, bob.lobby->GetLobbyData()->matchData.matchId);

    // 3. Both lobbies run their steps until the match starts.
    ASSERT_TRUE(FramesUntil([&] { return ann.lobby->HasGameStarted() && bob.lobby->HasGameStarted(); }, 90))
        << "Ann's steps " << testing::PrintToString(ann.steps) << " (" << ann.lobby->GetLastMessageTitle()
        << "), Bob's " << testing::PrintToString(bob.steps) << " (" << bob.lobby->GetLastMessageTitle() << ")";
    const std::vector<std::string> steps = {"set-up", "waiting", "pay-in", "map", "loadout", "start"};
    EXPECT_EQ(ann.steps, steps);
    EXPECT_EQ(bob.steps, steps);
    for (CRoadPlayer* player : {&ann, &bob})
    {
        SCOPED_TRACE(player->profile.GetName());
        EXPECT_EQ(player->profile.Medallions, kRoadMedallions - kRoadEntryCost) << "the entry was paid once";
        EXPECT_EQ(StakedFee(*player, player->lobby->GetLobbyData()->matchData.matchId),
                  static_cast<int64_t>(kRoadEntryCost))
            << "the purse holds the same fee";
        EXPECT_EQ(BankMedallions(*player), 0) << "and took no bank medallions for it";
        EXPECT_EQ(player->lobby->GetMessagesShown(), 0) << player->lobby->GetLastMessageTitle();
    }

    // 4. One map, and each sees the other's towers.
    const SLobbyData& annLobby = *ann.lobby->GetLobbyData();
    const SLobbyData& bobLobby = *bob.lobby->GetLobbyData();
    EXPECT_FALSE(annLobby.mapName.empty());
    EXPECT_EQ(annLobby.mapName, bobLobby.mapName);
    for (int slot = 0; slot < 3; ++slot)
    {
        ASSERT_EQ(ann.picks.size(), 3u);
        ASSERT_EQ(bob.picks.size(), 3u);
        EXPECT_EQ(annLobby.GetPlayerTower(0, slot), ann.picks[slot]) << "slot " << slot;
        EXPECT_EQ(annLobby.GetPlayerTower(1, slot), bob.picks[slot]) << "Ann sees Bob's pick in slot " << slot;
        EXPECT_EQ(bobLobby.GetPlayerTower(1, slot), bob.picks[slot]) << "slot " << slot;
        EXPECT_EQ(bobLobby.GetPlayerTower(0, slot), ann.picks[slot]) << "Bob sees Ann's pick in slot " << slot;
    }
    EXPECT_NE(ann.picks, bob.picks);

    // 5. Each lobby's packet opens the networked match on that map with both loadouts, over the
    // same relay connection; the match begins once each side has heard the other load.
    std::vector<std::vector<std::string>> loadouts[2];
    for (CRoadPlayer* player : {&ann, &bob})
    {
        SCOPED_TRACE(player->profile.GetName());
        const SLobbyData& lobby = *player->lobby->GetLobbyData();
        const RoomInfo* room = player->rooms.GetRoomByName("Arena_Road");
        player->world = std::make_unique<CGameScreenWorld>();
        CGameScreenWorld& world = *player->world;
        world.bag.m_pNetworkQueue = &player->queue;
        std::unique_ptr<SGameScreenPacket> packet =
            CLobbyExits::BuildGamePacket(&world.bag, lobby, player->lobby->GetLobbyRules(), room);
        ASSERT_NE(packet, nullptr);
        EXPECT_TRUE(packet->networked);
        EXPECT_EQ(packet->mapName, annLobby.mapName);
        EXPECT_EQ(packet->playerIndex, lobby.LocalPlayerIndex());
        loadouts[lobby.LocalPlayerIndex()].push_back(packet->players[0].towers);
        loadouts[lobby.LocalPlayerIndex()].push_back(packet->players[1].towers);
        CGameScreen* game = world.Open(*packet);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->GetName(), "GameScreen");
        for (int side = 0; side < 2; ++side)
            EXPECT_NE(game->GetSideGame(side), nullptr) << "side " << side;
        game->StartLoading();
    }
    EXPECT_EQ(loadouts[0], loadouts[1]) << "both packets carry the same two loadouts";
    ASSERT_EQ(loadouts[0].size(), 2u);
    EXPECT_EQ(loadouts[0][0].size(), 3u);
    EXPECT_NE(loadouts[0][0], loadouts[0][1]);
    EXPECT_TRUE(FramesUntil([&] { return ann.world->screen->HasStarted() && bob.world->screen->HasStarted(); }))
        << "the match never began on both sides";
}

TEST_F(TwoClientsLobbyRoadTest, ACodeNoMatchHasEndsWithinTheJoinDeadlineAndLeadsBackToPlayWithFriends)
{
    CRoadPlayer& ann = AddPlayer("Ann");
    ann.JoinByCode("NOSUCH42");
    CRoadMatchmakingScreen* screen = ann.matchmaking;
    ASSERT_NE(screen, nullptr);

    // The join state tries three times, six seconds apart: the refusal must come within that.
    const float kFrame = 0.1f;
    const float kJoinDeadline = 3 * 6.0f;
    float spent = 0.0f;
    bool sawHandshake = false;
    while (screen->alerts.empty() && spent <= kJoinDeadline)
    {
        ann.Frame(*http, connections, kFrame);
        spent += kFrame;
        sawHandshake = sawHandshake || ann.manager.GetCurrentState() == MatchmakingState::eInitialHandshake;
    }
    ASSERT_EQ(screen->alerts.size(), 2u) << "no alert within " << spent << " s";
    EXPECT_FALSE(sawHandshake) << "a code no match has never reaches the handshake";
    EXPECT_EQ(screen->alerts[0], "UNABLE TO JOIN MATCH");
    EXPECT_EQ(screen->alerts[1], "We could not find a match with that code. The code may be incorrect or the match "
                                 "may have expired.");
    EXPECT_EQ(screen->GetState(), CZelkMatchmakingScreen::ePopupOpen);

    // OK leads back to the play-with-friends screen, where another code can be tried or left.
    screen->HandleButton("AlertOk");
    for (int i = 0; i < 100 && screen->opened.back() != "PlayWithFriendsScreen"; ++i)
        ann.Frame(*http, connections, kFrame);
    EXPECT_EQ(screen->opened.back(), "PlayWithFriendsScreen");
    EXPECT_EQ(screen->alerts.size(), 2u) << "one alert only";
}
