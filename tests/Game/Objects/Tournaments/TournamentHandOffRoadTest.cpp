// test-labels: threads
// A tournament through the services double on 127.0.0.1, as two clients in one process play it:
// Ann makes and starts it, Bob joins it; each client's own tournament service reads the bracket,
// the host of the first map creates its match and posts the match id on the tournament, the other
// joins that match, they meet on the relay, and each service prepares the lobby of that one match
// and announces it with the match popup; a player who restarts finds its tournament again and plays
// its match to the result the relay saw.
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/BaseScreen.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModulePubSub.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleTournament.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUtility.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Networking/Http/CurlHttpRequestManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetConnectionManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/PlayerDefeatedMessage.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Events/NetworkMessageTranslator.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/Startup/MainMenuLinearTasks.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Matchmaking/States/MatchmakingState.h"
#include "Game/Objects/Matchmaking/States/MatchmakingStateIDs.h"
#include "Game/Objects/Multiplayer/ConnectionInfoTracker.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Tournaments/BracketPosition.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentRequests.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Objects/Tournaments/TournamentSearch.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/Game/Objects/Tournaments/TournamentServicesFixture.h"
#include "tests/Game/TwoClientsOnTheDouble.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/EventRecorder.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/services/ServicesDouble.h"
#include "tests/services/SignedPost.h"

namespace
{
using namespace Tournament;

// The tournament rooms the hand-off sets up; "Current_Tournament" takes the mode's room.
const char* const kTournamentRooms = R"([
    {"name": "Training", "gameMode": "Training", "RuleSet": "Default"},
    {"name": "Assault_Tournament", "gameMode": "Assault", "RuleSet": "Default", "enabled": true},
    {"name": "Current_Tournament", "gameMode": "Assault", "RuleSet": "Default", "enabled": true}])";

// The tournament screen, open on the tournament and not only watching: the service then starts
// or joins the player's map itself.
class CHandOffTournamentScreen : public CBaseScreen, public ITournamentScreenInfo
{
public:
    CHandOffTournamentScreen() : CBaseScreen("TournamentScreen") {}
    std::string GetShownTournamentId() const override { return shown; }
    bool IsWatchOnly() const override { return false; }

    std::string shown;
};

// The service of one client, with the tournament screen as its screen tree.
class CHandOffService : public CService
{
public:
    CHandOffService(CGameSystemPointers* pointers, CHandOffTournamentScreen* screen)
        : CService(pointers), m_screen(screen)
    {
    }

protected:
    CBaseScreen* FindScreen(const std::string& name) const override
    {
        return name == "TournamentScreen" ? m_screen : nullptr;
    }
    bool IsMainMenuShowing() const override { return false; }
    void SubmitOpenStageScore(uint32_t, const std::string&, const std::string&) override {}

private:
    CHandOffTournamentScreen* m_screen;
};

// The menu popups a client's bus carries.
class CPopupLog : public CObserver<COpenMenuPopupEvent>
{
public:
    explicit CPopupLog(CEventManager& events) { Subscribe(&events); }
    void HandleEvent(COpenMenuPopupEvent* event) override
    {
        names.push_back(event->sScreenName);
        if (const auto* data = dynamic_cast<const SConfirmationScreenData*>(event->pScreenData.get()))
        {
            titles.push_back(data->title);
            suffixes.push_back(data->buttonNameSuffix);
        }
    }
    std::vector<std::string> names;
    std::vector<std::string> titles;
    std::vector<std::string> suffixes;
};

// One player's client: its session, bus, profile, matchmaking with its relay connection, rooms,
// tournament screen and tournament service.
class CHandOffPlayer
{
public:
    CHandOffPlayer(std::string sessionID, std::string id, const std::string& name)
        : session(std::move(sessionID)), brapiID(std::move(id)), manager(&module, &events, nullptr, &profile, nullptr)
    {
        profile.CanSave = false;
        profile.Name = name;
        rooms.RebuildCache(nlohmann::json::parse(kTournamentRooms), true);
        manager.SetLegacyNetworkQueue(&queue);
        IBasePointers base;
        base.m_pEventManager = &events;
        bag = std::make_unique<CGameSystemPointers>(base);
        bag->m_pPlayerProfile = &profile;
        bag->m_pRoomDataList = &rooms;
        bag->m_pMatchmakingManager = &manager;
        bag->m_pNetworkQueue = &queue;
        bag->m_pConnectionInfoTracker = &tracker;
        bag->m_pTournamentSearch = &search;
        service = std::make_unique<CHandOffService>(bag.get(), &screen);
    }
    ~CHandOffPlayer()
    {
        service.reset();
        manager.SetLegacyNetworkQueue(nullptr);
        queue.Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
        bag->Nullify();
        bag->m_pPlayerProfile = nullptr;
        bag->m_pRoomDataList = nullptr;
        bag->m_pMatchmakingManager = nullptr;
        bag->m_pNetworkQueue = nullptr;
        bag->m_pConnectionInfoTracker = nullptr;
        bag->m_pTournamentSearch = nullptr;
    }

    // Signs this player's requests from now on.
    void Use() const
    {
        BRSession* session_ = BRManager::GetManager()->GetSessionModule();
        session_->StoreAccessToken(BRAccessToken(BRMessageSession{session, 4102444800000ull}));
        BRResponseUser user;
        user.brapiID = brapiID;
        user.displayName = profile.Name;
        session_->SetUserDetails(user);
    }

    // Every request this client has in flight answered, also those its answers send: the requests
    // are signed with the session of the moment, and the players take turns on one session.
    void Settle(CCurlHttpRequestManager& http)
    {
        BRModules* modules = BRManager::GetManager()->GetModules();
        const auto busy = [&]
        {
            return module.GetActiveRequestCount() > 0 || modules->PubSub()->GetActiveRequestCount() > 0 ||
                   modules->Utilities()->GetActiveRequestCount() > 0 ||
                   modules->Tournament()->GetActiveRequestCount() > 0;
        };
        for (int i = 0; i < 4000 && busy(); ++i)
        {
            http.Process();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // One frame as the game runs it: the relay's messages, the tournament service, matchmaking
    // with its replies, then the transport.
    void Frame(CCurlHttpRequestManager& http, CLegacyNetConnectionManager& connections, float seconds)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        Use();
        CNetworkMessage message;
        while (queue.Poll(message))
            NetworkMessageTranslator(&events, message, tick);
        service->Process(time);
        manager.Process(time);
        Settle(http);
        queue.Process(++frame, time);
        connections.ProcessConnections(time);
    }

    const STournamentData& Record() const { return service->GetRegularContext().record; }
    const SLobbyScreenData* Lobby() const { return service->GetRegularContext().lobbyData.get(); }

    std::string session;
    std::string brapiID;
    CEventManager events;
    CPlayerProfileV1 profile;
    BRModuleMatchmaker module;
    CMatchmakingManager manager;
    CLegacyNetworkQueue queue{nullptr, 60.0f, 2.0f, 1446, true, false};
    CConnectionInfoTracker tracker;
    CRoomDataList rooms;
    CTournamentSearch search;
    CHandOffTournamentScreen screen;
    std::unique_ptr<CGameSystemPointers> bag;
    std::unique_ptr<CHandOffService> service;
    CPopupLog popups{events};
    LegacyNet::CGameNetTickMessage tick;
    unsigned int frame = 0;
};

class TournamentHandOffRoadTest : public TwoClientsOnTheDoubleTest
{
protected:
    void SetUp() override
    {
        TwoClientsOnTheDoubleTest::SetUp();
        Settings::ResetToDefaults();
        // Started at once, its channel read every second, its first map open for ten minutes.
        Settings::bEnabled = true;
        Settings::uiTimeToStartPublic = 0;
        Settings::PubSubUpdateRates = {
            {EPlayerType::Viewer, 1.0f}, {EPlayerType::Player, 1.0f}, {EPlayerType::Creator, 1.0f}};
        Settings::fServerTimeUpdateInterval = 1e6f;
        // The account the services post their verdicts as, as the shipped settings name it.
        std::ifstream file(std::string(KESH5_SOURCE_DIR) + "/content/Assets/JSON/ServerSettings/DefaultSettings.json");
        const nlohmann::json pack = nlohmann::json::parse(file, nullptr, false);
        const nlohmann::json::json_pointer account("/settings/tournament_settings/service_account_id");
        ASSERT_TRUE(pack.is_object() && pack.contains(account) && pack[account].is_string())
            << "the shipped settings name no service account";
        Settings::sServiceAccountId = pack[account].get<std::string>();
        ASSERT_NO_FATAL_FAILURE(StartDouble());
        BRManager::GetManager()->StoreServerTime(static_cast<int64_t>(std::time(nullptr)) * 1000);
        m_started = std::chrono::steady_clock::now();
    }
    void TearDown() override
    {
        players.clear();
        Settings::ResetToDefaults();
        TwoClientsOnTheDoubleTest::TearDown();
    }

    // A signed-in account of the double with a client of its own.
    CHandOffPlayer& AddPlayer(const std::string& name)
    {
        const SAccount account = CreateAccount(name, std::to_string(8690000 + players.size()));
        players.push_back(std::make_unique<CHandOffPlayer>(account.session, account.brapiID, name));
        return *players.back();
    }

    // The clocks follow the wall: the double checks the nonces' time against its own, and the
    // service's timers run on the monotonic one.
    void Tick()
    {
        clock.SetCalendarTime(std::time(nullptr));
        clock.SetMonotonicSeconds(std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count());
    }

    // Frames of both players in turn until the condition holds, within a wall-clock limit (the
    // relay being real sockets).
    bool FramesUntil(const std::function<bool()>& done, int seconds = 60)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done())
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            for (auto& player : players)
            {
                Tick();
                player->Frame(*http, connections, 0.05f);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // The request sent on the player's bus, answered, and its result event heard.
    template <class T> bool Request(CHandOffPlayer& player, const std::function<bool()>& send, T& result)
    {
        CTournamentEventRecorder<T> heard(player.events);
        Tick();
        player.Use();
        if (!send())
            return false;
        player.Settle(*http);
        if (heard.seen.empty())
            return false;
        result = heard.seen.front();
        return true;
    }

    // A public tournament of four its creator plays in, made through the creator's service: its
    // result (success, the record) as the service heard it.
    CreateTournamentResultEvent MakeTournament(CHandOffPlayer& creator, const std::string& creatorName)
    {
        STournamentRules rules;
        rules.creatorIsPlayer = true;
        rules.maxPlayers = 4;
        rules.minPlayers = 2;
        rules.mapsPerGame = 1;
        rules.gameMode = GM_Assault;
        rules.ruleSet = "Default";
        rules.maps = {"Glade", "Dune"};
        rules.matchWindow = 600000;
        rules.matchGrace = 60000;
        const STournamentPublicData summary = FourSeatSummary(creator.brapiID, creatorName, true);
        CreateTournamentResultEvent created(false, EError::ERR_TOURNAMENT_UNKNOWN, STournamentData());
        if (!Request<CreateTournamentResultEvent>(
                creator,
                [&] { return CreateTournament(&creator.events, REACH_REACHABLE, rules, STournamentState(), summary); },
                created))
            created.errorText = "the create request was not sent or not answered";
        return created;
    }

    // The player reads the tournament and joins it: whether the join was taken.
    bool Join(CHandOffPlayer& player, const std::string& id)
    {
        UpdateTournamentResultEvent read(false, EError::ERR_TOURNAMENT_UNKNOWN, STournamentData());
        JoinTournamentResultEvent joined(false, EError::ERR_TOURNAMENT_UNKNOWN, STournamentData());
        return Request<UpdateTournamentResultEvent>(
                   player, [&] { return GetTournamentData(&player.events, REACH_REACHABLE, STournamentData(id)); },
                   read) &&
               Request<JoinTournamentResultEvent>(
                   player, [&] { return JoinTournament(&player.events, REACH_REACHABLE, read.tournament); }, joined) &&
               joined.success;
    }

    // The creator reads the tournament and starts it: whether the start was taken.
    bool Start(CHandOffPlayer& creator, const std::string& id)
    {
        UpdateTournamentResultEvent before(false, EError::ERR_TOURNAMENT_UNKNOWN, STournamentData());
        StartTournamentResultEvent started(false, EError::ERR_TOURNAMENT_UNKNOWN, STournamentData());
        return Request<UpdateTournamentResultEvent>(
                   creator, [&] { return GetTournamentData(&creator.events, REACH_REACHABLE, STournamentData(id)); },
                   before) &&
               Request<StartTournamentResultEvent>(
                   creator, [&] { return StartTournament(&creator.events, REACH_REACHABLE, before.tournament, true); },
                   started) &&
               started.success;
    }

    // Whether the player's service holds the tournament, the player seated against another.
    static bool IsSeated(const CHandOffPlayer& player, const std::string& id)
    {
        const STournamentData& record = player.Record();
        const SMatchupData* matchup =
            record.bracket.GetMatchupAtPosition(record.bracket.GetCurrentMatchupPositionForPlayer(player.brapiID));
        return record.id == id && matchup != nullptr && matchup->players[0] != "DUMMY" &&
               matchup->players[1] != "DUMMY" && !matchup->players[1].empty();
    }

    // The two players' first match, from their screens on the tournament to its end: the service
    // of each hands it to matchmaking, both go on into it on the relay, the loser concedes there as
    // its game screen does, and the services' verdict reaches the winner's bracket.
    void PlayTheFirstMatch(CHandOffPlayer& winner, CHandOffPlayer& loser, const std::string& id)
    {
        // 1. Both on the tournament screen: the match comes to both lobbies.
        for (CHandOffPlayer* player : {&winner, &loser})
        {
            player->screen.shown = id;
            player->service->SetPriority(id, CService::PRIORITY_FOREGROUND);
        }
        ASSERT_TRUE(FramesUntil([&] { return winner.Lobby() != nullptr && loser.Lobby() != nullptr; }, 60))
            << "winner step " << winner.service->GetRegularContext().pending.handOffStep << ", loser step "
            << loser.service->GetRegularContext().pending.handOffStep;
        const std::string matchId = winner.Lobby()->matchData.matchId;
        ASSERT_FALSE(matchId.empty());
        EXPECT_EQ(loser.Lobby()->matchData.matchId, matchId) << "one match for both";

        // 2. The match starts: both sides are in it on the relay, and each service knows it.
        ASSERT_TRUE(FramesUntil(
            [&]
            {
                return winner.manager.GetCurrentState() == MatchmakingState::eInGame &&
                       loser.manager.GetCurrentState() == MatchmakingState::eInGame;
            },
            30))
            << "winner " << GetMatchmakingStateName(winner.manager.GetCurrentState()) << ", loser "
            << GetMatchmakingStateName(loser.manager.GetCurrentState());
        CHandOffPlayer& host = winner.Lobby()->isHost ? winner : loser;
        ASSERT_TRUE(FramesUntil(
            [&] { return host.service->GetRegularContext().pending.handOffStep == CService::HANDOFF_IN_GAME; }, 10))
            << "the host's service never saw its match under way: step "
            << host.service->GetRegularContext().pending.handOffStep;

        // The map being played, taken while it is still open: once a result is on it, the winner's
        // current position moves past it.
        const SBracketPosition at = winner.Record().bracket.GetCurrentMatchupPositionForPlayer(winner.brapiID);
        ASSERT_GE(at.map, 0) << "the winner has no open map";

        // 3. The loser concedes through the relay, which carries it to the winner.
        CEventRecorder<CGameNetworkEvent<eNET_OpponentSurrendered>> surrendered(winner.events);
        loser.queue.Send(LegacyNet::CPlayerDefeatedMessage(LegacyNet::CPlayerDefeatedMessage::eSurrendered, true));
        ASSERT_TRUE(FramesUntil([&] { return !surrendered.seen.empty(); }, 20))
            << "the concession never crossed the relay";

        // 4. The services' verdict settles that map on the winner's bracket: the final of two, so
        // the tournament is over and won.
        const auto mapOf = [&](const CHandOffPlayer& player)
        {
            const SMatchupData* matchup = player.Record().bracket.GetMatchupAtPosition(at);
            return matchup != nullptr && static_cast<size_t>(at.map) < matchup->maps.size()
                       ? matchup->maps[static_cast<size_t>(at.map)]
                       : SMatchupMapData();
        };
        ASSERT_TRUE(FramesUntil([&] { return mapOf(winner).hasRelayResult && winner.Record().state.completed; }, 90))
            << "the verdict never reached the winner's bracket";
        const SMatchupMapData map = mapOf(winner);
        const size_t side = static_cast<size_t>(at.side);
        EXPECT_EQ(map.matchId, matchId);
        EXPECT_EQ(map.result[side], EResult::TR_WIN);
        EXPECT_EQ(map.result[1 - side], EResult::TR_LOSS);
        EXPECT_EQ(winner.Record().GetTournamentWinner(), winner.brapiID);
    }

    std::vector<std::unique_ptr<CHandOffPlayer>> players;

private:
    std::chrono::steady_clock::time_point m_started;
};
} // namespace

TEST_F(TournamentHandOffRoadTest, ATournamentMadeAndJoinedHandsItsFirstMatchIntoBothPlayersLobbies)
{
    CHandOffPlayer& ann = AddPlayer("Ann");
    CHandOffPlayer& bob = AddPlayer("Bob");

    // 1. Ann makes a public tournament she plays in; her service takes it up.
    const CreateTournamentResultEvent created = MakeTournament(ann, "Ann");
    ASSERT_TRUE(created.success) << created.errorText;
    const std::string id = created.tournament.id;
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(ann.Record().id, id) << "the service holds the tournament its player made";

    // 2. Bob finds it by its id in the services' search, as his tournament screen does, joins it from
    // the record he reads, and the screen hands its summary to his service, which takes it up.
    CTournamentSearch search;
    std::shared_ptr<STournamentPublicData> found;
    bool answered = false;
    Tick();
    bob.Use();
    search.SearchTournamentByID(
        id,
        [&](std::shared_ptr<STournamentPublicData> result)
        {
            found = std::move(result);
            answered = true;
        },
        "hand-off");
    for (int i = 0; i < 4000 && !answered; ++i)
    {
        http->Process();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(found != nullptr && found->IsValid()) << "the search did not find the tournament";
    EXPECT_EQ(found->creator, ann.brapiID);
    UpdateTournamentResultEvent read(false, EError::ERR_TOURNAMENT_UNKNOWN, STournamentData());
    ASSERT_TRUE(Request<UpdateTournamentResultEvent>(
        bob, [&] { return GetTournamentData(&bob.events, REACH_REACHABLE, STournamentData(id)); }, read));
    ASSERT_TRUE(read.success);
    JoinTournamentResultEvent joined(false, EError::ERR_TOURNAMENT_UNKNOWN, STournamentData());
    ASSERT_TRUE(Request<JoinTournamentResultEvent>(
        bob, [&] { return JoinTournament(&bob.events, REACH_REACHABLE, read.tournament); }, joined));
    ASSERT_TRUE(joined.success);
    bob.service->SetRegularTournamentPublicData(*found);
    EXPECT_EQ(bob.Record().id, id);

    // 3. Ann starts it from her service's record, at once.
    UpdateTournamentResultEvent before(false, EError::ERR_TOURNAMENT_UNKNOWN, STournamentData());
    ASSERT_TRUE(Request<UpdateTournamentResultEvent>(
        ann, [&] { return GetTournamentData(&ann.events, REACH_REACHABLE, STournamentData(id)); }, before));
    ASSERT_EQ(before.tournament.players, (std::vector<std::string>{ann.brapiID, bob.brapiID}));
    StartTournamentResultEvent started(false, EError::ERR_TOURNAMENT_UNKNOWN, STournamentData());
    ASSERT_TRUE(Request<StartTournamentResultEvent>(
        ann, [&] { return StartTournament(&ann.events, REACH_REACHABLE, before.tournament, true); }, started));
    ASSERT_TRUE(started.success);

    // 4. Both look at it on their tournament screens; each service reads the bracket, and their
    // first map meets the two of them.
    ann.screen.shown = id;
    bob.screen.shown = id;
    CTournamentEventRecorder<UpdateTournamentResultEvent> annReads(ann.events);
    ann.service->SetPriority(id, CService::PRIORITY_FOREGROUND);
    bob.service->SetPriority(id, CService::PRIORITY_FOREGROUND);
    ASSERT_TRUE(FramesUntil(
        [&]
        {
            const STournamentData& record = ann.Record();
            const SMatchupData* matchup =
                record.bracket.GetMatchupAtPosition(record.bracket.GetCurrentMatchupPositionForPlayer(ann.brapiID));
            return matchup != nullptr && !matchup->players[1].empty() && matchup->players[0] != "DUMMY" &&
                   matchup->players[1] != "DUMMY";
        },
        30))
        << "Ann's bracket never seated her against Bob: start " << ann.Record().state.startAt << ", now "
        << BRManager::GetTimeMS() << ", rounds " << ann.Record().bracket.rounds.size() << ", players "
        << testing::PrintToString(ann.Record().players) << ", state " << ann.Record().state.state << ", id "
        << ann.Record().id << ", updated " << ann.Record().lastUpdated << ", reads " << annReads.seen.size()
        << " first "
        << (annReads.seen.empty() ? std::string("-")
                                  : annReads.seen[0].errorText + " " + std::to_string(annReads.seen[0].success) + " " +
                                        annReads.seen[0].tournament.id + " rounds " +
                                        std::to_string(annReads.seen[0].tournament.bracket.rounds.size()));

    // 5. The host creates the map's match and posts its id, the other joins it, and each service
    // prepares the lobby of the ready match.
    ASSERT_TRUE(FramesUntil([&] { return ann.Lobby() != nullptr && bob.Lobby() != nullptr; }, 90))
        << "Ann " << GetMatchmakingStateName(ann.manager.GetCurrentState()) << " step "
        << ann.service->GetRegularContext().pending.handOffStep << ", Bob "
        << GetMatchmakingStateName(bob.manager.GetCurrentState()) << " step "
        << bob.service->GetRegularContext().pending.handOffStep;

    const SBracketPosition annAt = ann.Record().bracket.GetCurrentMatchupPositionForPlayer(ann.brapiID);
    const SBracketPosition bobAt = bob.Record().bracket.GetCurrentMatchupPositionForPlayer(bob.brapiID);
    EXPECT_EQ(annAt.round, bobAt.round);
    EXPECT_EQ(annAt.match, bobAt.match);
    EXPECT_EQ(annAt.map, bobAt.map);
    EXPECT_NE(annAt.side, bobAt.side);
    EXPECT_EQ(GetNotificationIdForMatch(id, annAt), GetNotificationIdForMatch(id, bobAt));
    CHandOffPlayer& host = annAt.side == 0 ? ann : bob;
    CHandOffPlayer& guest = annAt.side == 0 ? bob : ann;
    const SLobbyScreenData& hostLobby = *host.Lobby();
    const SLobbyScreenData& guestLobby = *guest.Lobby();
    EXPECT_TRUE(hostLobby.isHost);
    EXPECT_FALSE(guestLobby.isHost);
    EXPECT_FALSE(hostLobby.matchData.matchId.empty());
    EXPECT_EQ(hostLobby.matchData.matchId, guestLobby.matchData.matchId) << "one match for both";
    EXPECT_EQ(hostLobby.tournament.id, id);
    EXPECT_EQ(guestLobby.tournament.id, id);
    // Both lobbies are of the tournament room, which the lobby finds by its index.
    for (CHandOffPlayer* player : {&host, &guest})
    {
        const RoomInfo* room = player->rooms.GetRoomByName("Current_Tournament");
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(player->Lobby()->roomIndex, static_cast<uint32_t>(room->index)) << player->profile.Name;
    }
    // The host asked for the map's match; while the guest's lobby came, its own may have gone on into
    // the match.
    const int32_t hostStep = host.service->GetRegularContext().pending.handOffStep;
    EXPECT_TRUE(hostStep == CService::HANDOFF_REQUESTED || hostStep == CService::HANDOFF_IN_GAME) << hostStep;
    EXPECT_EQ(guest.service->GetRegularContext().pending.matchID, hostLobby.matchData.matchId)
        << "the guest joined the match the host posted";
    for (CHandOffPlayer* player : {&host, &guest})
    {
        SCOPED_TRACE(player->profile.Name);
        ASSERT_EQ(player->popups.names.size(), 1u) << "announced once";
        EXPECT_EQ(player->popups.names[0], "ConfirmationScreen");
        ASSERT_EQ(player->popups.suffixes.size(), 1u);
        EXPECT_EQ(player->popups.suffixes[0], "_ActiveTournamentMatch");
        EXPECT_EQ(player->popups.titles[0], "MATCH READY");
    }
}

TEST_F(TournamentHandOffRoadTest, APlayerWhoRestartsFindsItsTournamentThroughItsInboxAndPlaysItsMatchToItsResult)
{
    Settings::fInboxUpdateInterval = 1.0f;
    CHandOffPlayer& ann = AddPlayer("Ann");
    CHandOffPlayer& first = AddPlayer("Bob");
    const std::string bobSession = first.session;
    const std::string bobID = first.brapiID;

    // 1. Ann makes a tournament, Bob joins it.
    const CreateTournamentResultEvent created = MakeTournament(ann, "Ann");
    ASSERT_TRUE(created.success) << created.errorText;
    const std::string id = created.tournament.id;
    ASSERT_TRUE(Join(first, id));

    // 2. Bob's game ends and starts again with nothing saved of the tournament.
    players.pop_back();
    players.push_back(std::make_unique<CHandOffPlayer>(bobSession, bobID, "Bob"));
    CHandOffPlayer& bob = *players.back();
    ASSERT_TRUE(bob.profile.ActiveTournamentID.empty());

    // 3. Ann starts it; the services told Bob's inbox where he is, and his service takes it up.
    ASSERT_TRUE(Start(ann, id));
    ASSERT_TRUE(FramesUntil([&] { return IsSeated(bob, id); }, 30))
        << "Bob's service never found the tournament again: '" << bob.Record().id << "', profile '"
        << bob.profile.ActiveTournamentID << "', inbox read to " << bob.profile.TournamentInboxLastReadTimestamp;
    EXPECT_EQ(bob.profile.ActiveTournamentID, id) << "kept for the next start";

    // 4. Their match comes to both lobbies and is played: Bob wins it and with it the tournament.
    PlayTheFirstMatch(bob, ann, id);
}

TEST_F(TournamentHandOffRoadTest, APlayerWhoRestartsWithItsTournamentSavedTakesItUpFromTheIndexAndPlaysItsMatch)
{
    // The inbox stays unread: only what the profile kept can lead back to the tournament.
    Settings::fInboxUpdateInterval = 1e6f;
    CHandOffPlayer& ann = AddPlayer("Ann");
    CHandOffPlayer& first = AddPlayer("Bob");
    const std::string bobSession = first.session;
    const std::string bobID = first.brapiID;

    // 1. Ann makes a tournament, Bob joins it; his service keeps it in his profile.
    CCaptureLog log;
    const CreateTournamentResultEvent created = MakeTournament(ann, "Ann");
    ASSERT_TRUE(created.success) << created.errorText;
    const std::string id = created.tournament.id;
    // Ann's service reads her new channel again and again while it holds only the create.
    CTournamentEventRecorder<UpdateTournamentResultEvent> annReads(ann.events);
    ASSERT_TRUE(FramesUntil([&] { return annReads.seen.size() >= 3; }, 30));
    ASSERT_TRUE(Join(first, id));
    const std::string saved = first.profile.ActiveTournamentID;
    ASSERT_EQ(saved, id);

    // 2. Bob's game ends and starts again from his saved profile; the menu's start-up looks the
    // saved tournament up in the index and hands it to his service.
    players.pop_back();
    players.push_back(std::make_unique<CHandOffPlayer>(bobSession, bobID, "Bob"));
    CHandOffPlayer& bob = *players.back();
    bob.profile.ActiveTournamentID = saved;
    ASSERT_TRUE(bob.Record().id.empty());
    bob.bag->m_pTournamentService = bob.service.get();
    vital_tasks::TournamentCheck check(*bob.bag);
    Tick();
    bob.Use();
    check.Start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!check.Update() && std::chrono::steady_clock::now() < deadline)
    {
        http->Process();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(check.Update()) << "the look-up was answered";
    bob.bag->m_pTournamentService = nullptr;
    EXPECT_EQ(bob.Record().id, id) << "the saved tournament was not taken up";

    // 3. Ann starts it; Bob's service reads its channel again and finds his first match.
    ASSERT_TRUE(Start(ann, id));
    ASSERT_TRUE(FramesUntil([&] { return IsSeated(bob, id); }, 30))
        << "Bob's service never read the tournament again: '" << bob.Record().id << "', " << bob.Record().players.size()
        << " players";
    EXPECT_EQ(bob.profile.ActiveTournamentID, id) << "kept for the next start";
    EXPECT_EQ(bob.profile.TournamentInboxLastReadTimestamp, 0u) << "the inbox played no part";
    EXPECT_FALSE(log.HasLineContaining("Ignoring a second create message")) << "the create read again is no news";

    // 4. His match is handed to him and played: Ann concedes, and Bob's bracket has his win.
    PlayTheFirstMatch(bob, ann, id);
}
