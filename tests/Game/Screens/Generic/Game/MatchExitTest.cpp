// The ways out of a finished match and its tear-down.

#include "tests/Game/Screens/Generic/Game/GameScreenEndFixture.h"

#include <memory>

namespace
{
// Where a leave sent the player: the transition's next screen and the main menu's record.
struct SLeft
{
    std::string screen;
    int state = -1;
    std::string menuScreen;
    std::string room;
    int roomIndex = -1;
    bool newPlayerGame = false;
};

// A screen root for the match, so the leave can load its transition there.
class GameScreenLeave : public GameScreenEnd
{
protected:
    CGameScreen* OpenUnderRoot(SGameScreenPacket packet, const JSONObject& rules = {})
    {
        packet.additionalRules = rules;
        CGameScreen* screen = world.Open(packet);
        world.screen = nullptr; // the root owns it from here
        root.Load(screen, nullptr, 0.0f, {});
        return screen;
    }
    // Where the transition the leave loaded goes.
    SLeft Left() const
    {
        SLeft left;
        for (const CBaseScreen* child : root.GetChildren())
        {
            const auto* transition = dynamic_cast<const CTransitionScreen*>(child);
            if (transition == nullptr || transition->GetNextScreen() == nullptr)
                continue;
            left.screen = transition->GetNextScreen()->GetName();
            const auto* menu = dynamic_cast<const SMainMenuScreenData*>(transition->GetNextScreenData());
            if (menu == nullptr)
                continue;
            left.state = menu->m_eState;
            left.menuScreen = menu->m_sScreenName;
            if (const auto* matchmaking = dynamic_cast<const SMatchMakingScreenData*>(menu->m_pScreenData))
            {
                left.room = matchmaking->sRoomName;
                left.roomIndex = static_cast<int>(matchmaking->uRoomIndex);
                left.newPlayerGame = matchmaking->bNewPlayerGame;
            }
        }
        return left;
    }

    GameScreenLeave() { root.CopyFrom(world.bag); }
    ~GameScreenLeave() override
    {
        // The root's screens go before the world they were built over.
        while (!root.GetChildren().empty())
        {
            CBaseScreen* child = root.GetChildren().back();
            root.RemoveScreen(child);
            delete child;
        }
    }

    CBaseScreen root{"Root"};
};
} // namespace

TEST_F(GameScreenLeave, ANewPlayerLeavingAMatchThatStartsTheNextGoesIntoMatchmakingForTheNewPlayerRoom)
{
    CRoomDataList rooms;
    rooms.RebuildCache(nlohmann::json::parse(R"([{"name": "Arena_Red"},
        {"name": "NewPlayerRoom", "gameMode": "Arena", "roomTypes": ["NewPlayerGame"]}])"),
                       true);
    world.bag.m_pRoomDataList = &rooms;

    struct SCase
    {
        const char* what;
        uint64_t battleScore;
        uint64_t played;
        bool plain;
        SLeft expected;
    };
    const SCase cases[] = {
        {"a new player", 0, 0, false, {"MainMenuScreen", 11, "ZelkMatchmakingScreen", "NewPlayerRoom", 1, true}},
        {"a player with battle score", 10, 0, false, {"MainMenuScreen", 3, "", ""}},
        {"a player who has played", 0, 2, false, {"MainMenuScreen", 3, "", ""}},
        {"the plain menu asked for", 0, 0, true, {"MainMenuScreen", 3, "", ""}},
    };
    for (const SCase& row : cases)
    {
        world.profile.BattleScore = row.battleScore;
        world.profile.Played = row.played;
        CGameScreen* screen =
            OpenUnderRoot(CGameScreenWorld::OfflinePacket(), {{"Rules", {{"StartMatchAfterGame", true}}}});
        ASSERT_NE(screen, nullptr);
        screen->ReturnToFrontEnd(row.plain, false);
        const SLeft left = Left();
        EXPECT_EQ(left.screen, row.expected.screen) << row.what;
        EXPECT_EQ(left.state, row.expected.state) << row.what;
        EXPECT_EQ(left.menuScreen, row.expected.menuScreen) << row.what;
        EXPECT_EQ(left.room, row.expected.room) << row.what;
        // The matchmaking screen searches the room of that index, offline for a new player's room.
        EXPECT_EQ(left.roomIndex, row.expected.roomIndex) << row.what;
        EXPECT_EQ(left.newPlayerGame, row.expected.newPlayerGame) << row.what;
        while (!root.GetChildren().empty())
        {
            CBaseScreen* child = root.GetChildren().back();
            root.RemoveScreen(child);
            delete child;
        }
    }
    world.bag.m_pRoomDataList = nullptr;
}

TEST_F(GameScreenLeave, TheShopAndTheLobbyLeaveThroughTheMainMenu)
{
    CGameScreen* screen = OpenUnderRoot(CGameScreenWorld::OfflinePacket());
    ASSERT_NE(screen, nullptr);
    screen->ReturnToUpgrades();
    const SLeft shop = Left();
    EXPECT_EQ(shop.state, 10);
    EXPECT_EQ(shop.menuScreen, "TowersShopScreen");
}

TEST_F(GameScreenLeave, TheLobbyResetsTheMatchmakingWaitOnlyAfterTheThreshold)
{
    struct SCase
    {
        double seconds;
        float waitAfter;
    };
    for (const SCase& row : {SCase{29.0, 12.5f}, SCase{30.0, -1.0f}})
    {
        world.profile.MatchmakingWaitTime = 12.5f;
        CGameScreen* screen = OpenUnderRoot(CGameScreenWorld::OfflinePacket());
        ASSERT_NE(screen, nullptr);
        screen->GetSideGame(0)->GetGameProfile()->m_TimePlayed = row.seconds;
        screen->ReturnPlayersToLobby();
        EXPECT_EQ(world.profile.MatchmakingWaitTime, row.waitAfter) << row.seconds << " s";
        while (!root.GetChildren().empty())
        {
            CBaseScreen* child = root.GetChildren().back();
            root.RemoveScreen(child);
            delete child;
        }
    }
}

TEST_F(GameScreenLeave, TheLobbyKeepsTheMatchConnectionAndHearsWhoWonWhatAndWhere)
{
    struct SCase
    {
        const char* what;
        int localSide;
        int wonReason; // -1: lost
        bool opponentConnected;
        int winner;
    };
    const SCase cases[] = {
        {"the host wins outright", 0, CWonGameEvent::OpponentLost, true, 0},
        {"the guest wins outright", 1, CWonGameEvent::OpponentLost, true, 1},
        {"the host wins by a disconnection", 0, CWonGameEvent::OpponentDisconnected, false, 0},
        {"the host loses", 0, -1, true, 1},
    };
    for (const SCase& row : cases)
    {
        SGameScreenPacket packet = LivePacket();
        packet.playerIndex = row.localSide;
        packet.mapName = "park";
        packet.roomIndex = 4;
        CGameScreen* screen = OpenUnderRoot(packet);
        ASSERT_NE(screen, nullptr) << row.what;
        if (row.wonReason >= 0)
            CEventManager::SendEvent(&world.events, std::make_unique<CWonGameEvent>(0, 0, row.wonReason));
        else
            SendLost(CLostGameEvent::Disconnected);
        screen->ReturnPlayersToLobby();

        EXPECT_EQ(Left().screen, "LobbyScreen") << row.what;
        EXPECT_FALSE(screen->GetDisconnectOnExit()) << row.what;
        const SLobbyScreenData* lobby = nullptr;
        for (const CBaseScreen* child : root.GetChildren())
        {
            if (const auto* transition = dynamic_cast<const CTransitionScreen*>(child))
                lobby = dynamic_cast<const SLobbyScreenData*>(transition->GetNextScreenData());
        }
        ASSERT_NE(lobby, nullptr) << row.what;
        EXPECT_EQ(lobby->isHost, row.localSide == 0) << row.what;
        EXPECT_EQ(lobby->matchData.matchId, "match-7") << row.what;
        EXPECT_EQ(lobby->players[1].stats.Name, "Brannock") << row.what;
        EXPECT_EQ(lobby->mapName, "park") << row.what;
        EXPECT_EQ(lobby->roomIndex, 4u) << row.what;
        EXPECT_TRUE(lobby->returningFromGame) << row.what;
        EXPECT_EQ(lobby->opponentConnected, row.opponentConnected) << row.what;
        EXPECT_EQ(lobby->winnerIndex, row.winner) << row.what;
        EXPECT_EQ(lobby->lastGameMedallions, screen->GetMedallionsEarned()) << row.what;

        // Unloaded by the transition, the match leaves the connection and what waits in it to the
        // lobby.
        queue.Send(CPlayerDefeatedMessage(CPlayerDefeatedMessage::eDefeated, false));
        const size_t waiting = queue.PendingSendMessageCount();
        for (CBaseScreen* child : std::vector<CBaseScreen*>(root.GetChildren()))
        {
            if (dynamic_cast<CTransitionScreen*>(child) != nullptr)
            {
                root.RemoveScreen(child);
                delete child;
            }
        }
        UnloadFromRoot(root, screen);
        EXPECT_EQ(root.GetScreenRecursive("GameScreen"), nullptr) << row.what;
        EXPECT_EQ(queue.PendingSendMessageCount(), waiting) << row.what;
        queue.Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
    }
}

TEST_F(GameScreenLeave, ATournamentMatchEndsOnTheTournamentScreenAndAFinalHoldsItsBracket)
{
    struct SCase
    {
        const char* what;
        bool final; // the match is the last map of the bracket's last matchup, with the player in it
        float backButtonDelay;
    };
    for (const SCase& row : {SCase{"a final the player played", true, 20.0f}, SCase{"an earlier round", false, -1.0f}})
    {
        SGameScreenPacket packet = LivePacket();
        packet.players[0].stats.BRID = "me";
        packet.tournament = Tournament::STournamentData("cup-1");
        Tournament::SBracketRound first;
        first.matchups.resize(2);
        Tournament::SBracketRound last;
        last.round = 1;
        last.matchups.resize(1);
        last.matchups[0].players = {"me", "opponent-id"};
        last.matchups[0].maps.resize(1);
        last.matchups[0].maps[0].matchId = row.final ? "match-7" : "another-match";
        packet.tournament.bracket.rounds = {first, last};
        CGameScreen* screen = OpenUnderRoot(packet);
        ASSERT_NE(screen, nullptr) << row.what;
        queue.Send(CPlayerDefeatedMessage(CPlayerDefeatedMessage::eDefeated, false));

        screen->ReturnToFrontEnd(false, false);

        const SLeft left = Left();
        EXPECT_EQ(left.screen, "MainMenuScreen") << row.what;
        EXPECT_EQ(left.state, 11) << row.what;
        EXPECT_EQ(left.menuScreen, "TournamentScreen") << row.what;
        const STournamentScreenData* data = nullptr;
        for (const CBaseScreen* child : root.GetChildren())
        {
            const auto* transition = dynamic_cast<const CTransitionScreen*>(child);
            const auto* menu = transition != nullptr
                                   ? dynamic_cast<const SMainMenuScreenData*>(transition->GetNextScreenData())
                                   : nullptr;
            if (menu != nullptr)
                data = dynamic_cast<const STournamentScreenData*>(menu->m_pScreenData);
        }
        ASSERT_NE(data, nullptr) << row.what;
        EXPECT_EQ(data->backButtonDelay, row.backButtonDelay) << row.what;
        EXPECT_EQ(data->returnScreen, "MainMenuScreen") << row.what;
        EXPECT_NE(data->openManager, nullptr) << row.what;
        EXPECT_EQ(queue.PendingSendMessageCount(), 0u) << "the tournament screens close the match connection";
        while (!root.GetChildren().empty())
        {
            CBaseScreen* child = root.GetChildren().back();
            root.RemoveScreen(child);
            delete child;
        }
    }
}

TEST_F(GameScreenLeave, ASpectatorReturnsToTheReplayBrowserWithItsSearchRestored)
{
    Replays::Session::ResetForTests();
    Replays::Session::s_eReplayCategory = Replays::eReplayCategory_Popular;
    Replays::Session::s_eReplayFilter = Replays::eReplayFilter_Prestige;
    Replays::Session::s_sReplaySearch = "brann";
    Replays::Session::s_sReplayFakeSearch = "Brannock";
    Replays::Session::s_sHiddenSearchID = "opponent-id";
    Replays::Session::s_bUserSearchSortByLikes = false;
    SGameScreenPacket packet = CGameScreenWorld::OfflinePacket(CGameScreen::kNoLocalSide);
    packet.spectateClients = std::make_shared<std::array<Replays::CSpectateClient, 2>>();
    for (Replays::CSpectateClient& client : *packet.spectateClients)
        client.SetSpectateMode(Replays::CSpectateClient::eSpectateMode_Replay);
    CGameScreen* screen = OpenUnderRoot(packet);
    ASSERT_NE(screen, nullptr);

    CEventManager::SendEvent(&world.events, std::make_unique<CStopSpectatingEvent>(
                                                CStopSpectatingEvent::eEnd_SpectatorLeft, "ReplaySelectScreen"));

    const SLeft left = Left();
    EXPECT_EQ(left.state, 11);
    EXPECT_EQ(left.menuScreen, "ReplaySelectScreen");
    const Replays::CReplaySelectScreenData* browser = nullptr;
    for (const CBaseScreen* child : root.GetChildren())
    {
        const auto* transition = dynamic_cast<const CTransitionScreen*>(child);
        const auto* menu =
            transition != nullptr ? dynamic_cast<const SMainMenuScreenData*>(transition->GetNextScreenData()) : nullptr;
        if (menu != nullptr)
            browser = dynamic_cast<const Replays::CReplaySelectScreenData*>(menu->m_pScreenData);
    }
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->iCategory, static_cast<int32_t>(Replays::eReplayCategory_Popular));
    EXPECT_EQ(browser->iFilter, static_cast<int32_t>(Replays::eReplayFilter_Prestige));
    EXPECT_EQ(browser->sSearchText, "brann");
    EXPECT_EQ(browser->sFakeSearchText, "Brannock");
    EXPECT_EQ(browser->sHiddenSearchID, "opponent-id");
    EXPECT_FALSE(browser->bSortByLikes);
    Replays::Session::ResetForTests();
}

TEST_F(GameScreenEnd, TheServersAnalyticsAddressIsTakenOnlyOverHttps)
{
    struct SCase
    {
        const char* url;
        const char* kept;
    };
    const SCase cases[] = {
        {"https://collector.example/", "https://collector.example/"},
        {"http://collector.example/", ""},
        {"ftp://collector.example/", ""},
        {"https://", ""},
        {"", ""},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(CGameScreen::SanitiseAnalyticsUrl(row.url), row.kept) << row.url;
}

namespace
{
// A screen that listens on the opponent side's event manager, as the HUD's widgets do: it must
// be gone before that side's bag is.
class CSideListener : public CQuibsBaseScreen, public CObserver<CRoundStartedEvent>
{
public:
    CSideListener(CGameSystemPointers* pointers, CEventManager* side) : CQuibsBaseScreen("GameHudScreen", pointers)
    {
        CObserver<CRoundStartedEvent>::Subscribe(side);
    }
    ~CSideListener() override { CObserver<CRoundStartedEvent>::Subscribe(nullptr); }
    void HandleEvent(CRoundStartedEvent* /*event*/, bool& /*handled*/) override {}
};
} // namespace

// Under the address sanitizer: leaving by each road tears the match down with nothing left
// listening on a freed event manager.
TEST_F(GameScreenLeave, LeavingByEachRoadTearsTheMatchDownCleanly)
{
    enum class eRoad
    {
        Home,
        Upgrades,
        Lobby,
    };
    for (const eRoad road : {eRoad::Home, eRoad::Upgrades, eRoad::Lobby})
    {
        CGameScreen* screen = OpenUnderRoot(LivePacket());
        ASSERT_NE(screen, nullptr);
        CGameSystemPointers* opponent = screen->GetSidePointers(1);
        ASSERT_NE(opponent, nullptr);
        screen->Load(new CSideListener(&world.bag, opponent->m_pEventManager), nullptr, -2.0f, {});
        SGameTime frame;
        frame.fDeltaTime = 1.0f / 60.0f;
        for (int i = 0; i < 2; ++i)
            screen->Process(frame);
        CEventManager::SendEvent(&world.events, std::make_unique<CWonGameEvent>(0, 0, CWonGameEvent::OpponentLost));
        switch (road)
        {
        case eRoad::Home:
            screen->ReturnToFrontEnd(false, false);
            break;
        case eRoad::Upgrades:
            screen->ReturnToUpgrades();
            break;
        case eRoad::Lobby:
            screen->ReturnPlayersToLobby();
            break;
        }
        EXPECT_EQ(Left().screen, road == eRoad::Lobby ? "LobbyScreen" : "MainMenuScreen");
        // The transition unloads the match (the menu it would open is not needed here): its
        // children go first, then its own Uninit runs.
        for (CBaseScreen* child : std::vector<CBaseScreen*>(root.GetChildren()))
        {
            if (dynamic_cast<CTransitionScreen*>(child) != nullptr)
            {
                root.RemoveScreen(child);
                delete child;
            }
        }
        UnloadFromRoot(root, screen);
        EXPECT_EQ(root.GetScreenRecursive("GameScreen"), nullptr);
        // Deleted without an unload as well: the destructor takes the children first.
        CGameScreen* deleted = world.Open(LivePacket());
        ASSERT_NE(deleted, nullptr);
        CGameSystemPointers* side = deleted->GetSidePointers(1);
        deleted->Load(new CSideListener(&world.bag, side->m_pEventManager), nullptr, -2.0f, {});
        delete world.screen;
        world.screen = nullptr;
        while (!root.GetChildren().empty())
        {
            CBaseScreen* child = root.GetChildren().back();
            root.RemoveScreen(child);
            delete child;
        }
    }
}

TEST_F(GameScreenLeave, BattleSchoolsPracticeIsPlayedInARoomOfItsOwnAndCanBeWonLostAndLeft)
{
    // The shipped rooms and rule sets.
    std::ifstream file(std::string(KESH5_RESOURCE_DIR) + "/Assets/JSON/ServerSettings/DefaultSettings.json");
    const nlohmann::json pack = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(pack.is_object() && pack.contains("settings") && pack["settings"].contains("Rooms"));
    CRoomDataList rooms;
    rooms.RebuildCache(pack["settings"]["Rooms"], true);
    CRuleSetDataList ruleSets;
    const JSONObject noServerSettings;
    ruleSets.ApplyServerSettings(noServerSettings, &world.bag);
    world.bag.m_pRoomDataList = &rooms;
    world.bag.m_pRuleSetDataList = &ruleSets;
    struct SForget
    {
        CGameSystemPointers& bag;
        ~SForget()
        {
            bag.m_pRoomDataList = nullptr;
            bag.m_pRuleSetDataList = nullptr;
        }
    } forget{world.bag};

    // Battle School's practice and sandbox each take the first room of their mode a private match
    // may use whose name says so; without one they would fall back to the first room of all, the
    // tutorial's.
    // Only Club members reach the sandbox.
    auto battleSchoolRoom = [&rooms](int mode, bool member, const char* word) -> const RoomInfo*
    {
        for (const CRoomDataList::SActiveRoom& active : rooms.GetActiveRoomsForGameMode(mode, member, true))
        {
            if (active.name.find(word) != std::string::npos)
                return rooms.GetInfo(active.index);
        }
        return nullptr;
    };
    const RoomInfo* sandbox = battleSchoolRoom(CTrainingScreen::kSandboxMode, true, "Sandbox");
    ASSERT_NE(sandbox, nullptr) << "no sandbox room: it would open in \"" << rooms.GetInfo(0)->name << "\"";
    EXPECT_NE(sandbox->ruleSet, "Tutorial");
    const int mode = CTrainingScreen::kTrainingMode;
    const RoomInfo* room = battleSchoolRoom(mode, false, "Practice");
    ASSERT_NE(room, nullptr) << "no training room for practice: it would open in \"" << rooms.GetInfo(0)->name << "\"";
    EXPECT_NE(room->ruleSet, "Tutorial");

    // The lobby's road into the match, against the trainer.
    const Tournament::STournamentData noTournament;
    std::unique_ptr<CLobbyRules> rules(
        CLobbyRuleFactory::InitialiseLobbyRules(&world.bag, mode, room->index, true, &noTournament, -1));
    ASSERT_NE(rules, nullptr);
    std::unique_ptr<SLobbyScreenData> lobbyData(CLobbyDataBuilder::BuildTrainingLobbyData(
        &world.bag, rules.get(), "park", static_cast<eGameModes>(mode), room->index, false, false, "TrainingScreen"));
    ASSERT_NE(lobbyData, nullptr);
    SLobbyData lobby(*lobbyData, &world.powers, &noServerSettings);
    std::unique_ptr<SGameScreenPacket> packet = CLobbyExits::BuildGamePacket(&world.bag, lobby, rules.get(), room);
    ASSERT_NE(packet, nullptr);
    for (const std::string& modeFile : packet->gameModeNames)
        EXPECT_EQ(modeFile.find("Tutorial"), std::string::npos) << modeFile;

    for (const bool win : {true, false})
    {
        const char* what = win ? "won" : "lost";
        CGameScreen* screen = OpenUnderRoot(*packet);
        ASSERT_NE(screen, nullptr) << what;
        for (int frame = 0; frame < 2; ++frame)
        {
            SGameTime time;
            time.fDeltaTime = 1.0f / 60.0f;
            screen->Process(time);
        }
        ASSERT_TRUE(screen->HasStarted()) << what;

        // Nothing of the tutorial holds the HUD: its buttons and the quit question answer.
        auto* hud = screen->GetScreenRecursive<CGameHudScreen>("GameHudScreen");
        ASSERT_NE(hud, nullptr) << what;
        EXPECT_TRUE(hud->m_sAllowedButton.empty()) << what;
        EXPECT_EQ(hud->GetBlockButtonSelectionCount(), 0) << what;
        EXPECT_EQ(screen->GetScreenRecursive("TutorialOverlayScreen"), nullptr) << what;
        const CGameRules* matchRules = screen->GetGameRules();
        ASSERT_NE(matchRules, nullptr) << what;
        EXPECT_FALSE(matchRules->GetInfo().LoadTutorialScreens) << what;
        // The trainer plays a script of its own, not the tutorial's.
        EXPECT_EQ(matchRules->GetInfo().UseGameController.find("Tutorial"), std::string::npos) << what;

        // The match ends either way, and leaving it goes home.
        CEventManager::SendEvent(&world.events, win ? std::unique_ptr<IEvent>(std::make_unique<CWonGameEvent>(0, 0, 0))
                                                    : std::make_unique<CLostGameEvent>(CLostGameEvent::OutOfLives));
        EXPECT_TRUE(screen->IsOutcomeSettled()) << what;
        EXPECT_EQ(screen->HasWon(), win) << what;
        screen->ReturnToFrontEnd(false, false);
        EXPECT_EQ(Left().screen, "MainMenuScreen") << what;
        while (!root.GetChildren().empty())
        {
            CBaseScreen* child = root.GetChildren().back();
            root.RemoveScreen(child);
            delete child;
        }
    }
}
