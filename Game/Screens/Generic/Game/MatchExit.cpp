// The ways out of a match: the battle lobby with the connection kept, the tournament screen, the
// replay browser with its search, the next room's matchmaking, the tower shop or the plain menu;
// the menu's music back and the analytics the sandbox turned off.
#include "Game/Screens/Generic/Game/MatchExit.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudad_Redshift.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameFinishedMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/PlayerDefeatedMessage.h"
#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include <nlohmann/json.hpp>
#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Events/DisconnectGameEvent.h"
#include "Game/Objects/Matchmaking/MatchData.h"
#include "Game/Objects/Matchmaking/MatchmakingEvents.h"
#include "Game/Objects/Multiplayer/ConnectionInfoTracker.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Tournaments/BracketPosition.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenData.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySession.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySelectScreenData.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "Game/Settings/TournamentSession.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Factories/GameRulesInfo.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Multiplayer/DisconnectHelper.h"
#include "Game/Screens/Generic/Game/DisconnectScreen.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Screens/Generic/EndGame/EndGameScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/MatchClock.h"
#include "Game/Match/MatchStatistics.h"
#include "Game/Match/MatchOutcome.h"
#include "Game/Match/MatchPurse.h"
#include "Game/Match/MatchRewards.h"
#include "Game/Match/MatchSuddenDeath.h"
#include "Game/Screens/Generic/Game/MatchContext.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPurse.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Screens/Generic/Menu/RuleSetPopup.h"
#include "Game/Screens/Generic/Menu/TipsScreen.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
// The main menu's other states a match leaves for.
constexpr int kMainMenuShop = 10;
constexpr int kMainMenuOpenScreen = 11;
// After a final the local player took part in, the tournament screen hides its back button this
// long (seconds).
constexpr float kFinalBracketHideSeconds = 20.0f;
// The room the card-battle tutorial leads new players to when the room list names none.
constexpr const char* kDefaultCardBattleRoom = "CardBattle_Yellow";
constexpr const char* kDefaultNewPlayerRoom = "NewPlayerRoom";
constexpr const char* kMenuMusic = "musicMain.mp3";
} // namespace

void CMatchExit::TransitionTo(const std::string& screen, IScreenData* data)
{
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    CQuibsBaseScreen* transition = GetScreenForParadigm("TransitionScreen", paradigm, m_Match.pointers);
    CQuibsBaseScreen* next = GetScreenForParadigm(screen, paradigm, m_Match.pointers);
    if (transition == nullptr || next == nullptr)
    {
        LOG_ERROR("GameScreen: cannot leave the match for \"%s\"", screen.c_str());
        delete transition;
        delete next;
        delete data;
        return;
    }
    // The transition takes the next screen and its data out of the record.
    STransitionScreenData record;
    record.m_pNextScreen = next;
    record.m_pNextScreenData = data;
    m_Match.GetScreenRoot()->LoadWithData(transition, record, -20.0f, {});
    LOG_WARNING("GameScreen: leaving the match for %s", screen.c_str());
}

void CMatchExit::TransitionToMainMenu(int state, const std::string& screen, IScreenData* data)
{
    auto* menu = new SMainMenuScreenData();
    menu->m_eState = state;
    menu->m_sScreenName = screen;
    menu->m_pScreenData = data;
    TransitionTo("MainMenuScreen", menu);
}

void CMatchExit::ReturnPlayersToLobby()
{
    // 1. The match connection stays open for the lobby.
    m_bDisconnectOnExit = false;

    // 2. The lobby's record of the match just played.
    auto* lobby = new SLobbyScreenData();
    const int local = m_Match.IsSpectating() ? 0 : m_Match.localSide;
    lobby->isHost = local == 0;
    lobby->opponentIndex = static_cast<uint8_t>(IMatchSides::OtherSide(local));
    lobby->matchData = m_Match.packet.matchData;
    lobby->players = m_Match.packet.players;
    lobby->mapName = m_Match.packet.mapName;
    const CGameProfile* localProfile = m_Match.GetLocalProfile();
    lobby->gameMode =
        static_cast<int32_t>(localProfile != nullptr ? localProfile->m_GameMode : m_Match.packet.gameMode);
    lobby->roomIndex = m_Match.packet.roomIndex;
    lobby->isPrivate = m_Match.packet.privateMatch;
    lobby->tournament = m_Match.packet.tournament;
    lobby->returningFromGame = true;
    // A win that was not outright means the opponent went away.
    lobby->opponentConnected = !(m_Match.parts.outcome->HasWon() && !m_Match.parts.outcome->IsWonOutright());
    lobby->lastGameMedallions = static_cast<uint32_t>(m_Match.parts.outcome->GetMedallionsEarned());
    lobby->lastGameKeys = m_Match.parts.outcome->GetKeysEarned();
    const bool sideOneWon = local == 0 ? !m_Match.parts.outcome->HasWon() : m_Match.parts.outcome->HasWon();
    lobby->winnerIndex = sideOneWon ? 1 : 0;

    // 3. A match long enough resets the matchmaking wait.
    CPlayerProfileV1* profile = m_Match.pointers != nullptr ? m_Match.pointers->m_pPlayerProfile : nullptr;
    if (!m_Match.IsSpectating() && profile != nullptr &&
        m_Match.GetLocalGameTime() >= m_Match.parts.clock->GetSettings().waitTimerResetThreshold)
        profile->MatchmakingWaitTime = -1.0f;

    // 4. The battle lobby.
    TransitionTo("LobbyScreen", lobby);
}

void CMatchExit::ReturnToUpgrades()
{
    TransitionToMainMenu(kMainMenuShop, "TowersShopScreen", nullptr);
}

void CMatchExit::ReturnToFrontEnd(bool plain, bool tournament)
{
    // 1.-2. The next room, for new players.
    const CGameRules* rules = m_Match.GetGameRules();
    const CPlayerProfileV1* profile = m_Match.pointers != nullptr ? m_Match.pointers->m_pPlayerProfile : nullptr;
    CRoomDataList* rooms = m_Match.pointers != nullptr ? m_Match.pointers->m_pRoomDataList : nullptr;
    const RoomInfo* nextRoom = nullptr;
    if (rules != nullptr && rules->GetInfo().StartMatchAfterGame && !plain && profile != nullptr && rooms != nullptr)
    {
        std::string room;
        if (rules->GetInfo().UseCards)
        {
            if (!profile->HasSeenScreenHelp("card_battle_tutorial"))
                room = rooms->m_sNewCardPlayerRoom.empty() ? kDefaultCardBattleRoom : rooms->m_sNewCardPlayerRoom;
        }
        else if (profile->BattleScore == 0 && profile->Played == 0)
        {
            room = rooms->m_sNewPlayerRoom.empty() ? kDefaultNewPlayerRoom : rooms->m_sNewPlayerRoom;
        }
        if (!room.empty())
        {
            nextRoom = rooms->GetRoomByName(room);
            if (nextRoom == nullptr)
                LOG_ERROR("GameScreen: the next room \"%s\" is not in the room list", room.c_str());
        }
    }

    // 3. The destination.
    const bool tournamentMatch = m_Match.packet.tournament.HasId() && !m_Match.IsSpectating() && !plain;
    if (tournamentMatch || tournament)
    {
        if (plain)
            TransitionToMainMenu(kMainMenuPlain, "", nullptr);
        else
            ReturnToTournament();
        return;
    }
    if (Tournament::Session::ReplayTournamentPublicData.IsValid() && !plain)
    {
        ReturnToTournament();
        return;
    }
    if (m_Match.IsSpectating() && !plain)
    {
        // The replay browser opens as the spectator left it.
        auto* browser = new Replays::CReplaySelectScreenData("", nullptr, 1, 1);
        browser->iCategory = static_cast<int32_t>(Replays::Session::s_eReplayCategory);
        browser->iFilter = static_cast<int32_t>(Replays::Session::s_eReplayFilter);
        browser->sSearchText = Replays::Session::s_sReplaySearch;
        browser->sFakeSearchText = Replays::Session::s_sReplayFakeSearch;
        browser->sHiddenSearchID = Replays::Session::s_sHiddenSearchID;
        browser->bSortByLikes = Replays::Session::s_bUserSearchSortByLikes;
        TransitionToMainMenu(kMainMenuOpenScreen, "ReplaySelectScreen", browser);
        return;
    }
    if (nextRoom != nullptr && !plain)
    {
        auto* matchmaking = new SMatchMakingScreenData();
        // The room itself, and whether its lobby is a new player's, built here without a search.
        matchmaking->eGameMode = static_cast<eGameModes>(nextRoom->gameMode);
        matchmaking->bNewPlayerGame = nextRoom->IsNewPlayerGame();
        matchmaking->sReturnScreen = "MainMenuScreen";
        matchmaking->uRoomIndex = nextRoom->index;
        matchmaking->sRoomName = nextRoom->name;
        TransitionToMainMenu(kMainMenuOpenScreen, "ZelkMatchmakingScreen", matchmaking);
        return;
    }
    TransitionToMainMenu(kMainMenuPlain, "", nullptr);
}

void CMatchExit::ReturnToTournament()
{
    // 1. The tournament screens need the match connection no more.
    if (CLegacyNetworkQueue* queue = m_Match.GetNetworkQueue())
        queue->Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);

    // 2. The open running now, for the tournament screen's open parts.
    auto manager = std::make_shared<TournamentSeason::CTournamentOpenManager>(m_Match.pointers);
    const TournamentSeason::CTournamentSeasonData* seasons =
        m_Match.pointers != nullptr ? m_Match.pointers->m_pTournamentSeasonData : nullptr;
    if (seasons != nullptr)
        manager->SetActiveOpen(seasons->GetCurrentOpenId());

    // 3. Where the tournament screen goes back to.
    auto* data = new STournamentScreenData(manager);
    const bool lumo = Tournament::Session::ReturnToLMOTournament;
    const bool open = Tournament::Session::ReturnToBROpenTournament;
    data->returnScreen = open ? "TournamentOpenScreen" : (lumo ? "ReplaySelectScreen" : "MainMenuScreen");
    data->fromLumo = lumo;

    // 4. After a final the local player played, the bracket stays in view for a while.
    const Tournament::STournamentData& record = m_Match.packet.tournament;
    if (record.HasId() && !m_Match.IsSpectating() && !record.bracket.rounds.empty())
    {
        Tournament::SBracketPosition last;
        last.round = static_cast<int32_t>(record.bracket.rounds.size()) - 1;
        last.match = 0;
        const Tournament::SMatchupData* final = record.bracket.GetMatchupAtPosition(last);
        const std::string& me = m_Match.packet.players[static_cast<size_t>(m_Match.localSide)].stats.BRID;
        if (final != nullptr && !final->maps.empty() &&
            final->maps.back().matchId == m_Match.packet.matchData.matchId && !me.empty() &&
            (final->players[0] == me || final->players[1] == me))
            data->backButtonDelay = kFinalBracketHideSeconds;
    }

    // 5. The tournament to show.
    Tournament::CService* service = m_Match.pointers != nullptr ? m_Match.pointers->m_pTournamentService : nullptr;
    if (lumo && Tournament::Session::ReplayTournamentPublicData.IsValid())
        data->publicData = Tournament::Session::ReplayTournamentPublicData;
    else if (service != nullptr && ((lumo && open) || (!lumo && record.IsOpenValid())))
        data->publicData = service->GetOpenContext().publicData;
    else if (service != nullptr && !lumo)
        data->publicData = service->GetCurrentTournamentPublicData();

    // 6. The tournament screen over the main menu.
    TransitionToMainMenu(kMainMenuOpenScreen, "TournamentScreen", data);
}

void CMatchExit::UnloadAudio()
{
    // The menu's music again, at its own volume, and the menu's sound effects in place of the match's.
    if (C_GameMusicManager* music = C_GameMusicManager::Instance())
    {
        music->m_fBaseLevel = 1.0f;
        music->StartNewTrack(kMenuMusic);
    }
    C_GameSFXManager* effects = C_GameSFXManager::Instance();
    if (effects->HasGamePointers())
        effects->PreLoadAll(SFX_FILE_MENU, true);
}

std::string CMatchExit::SanitiseAnalyticsUrl(const std::string& url)
{
    static const std::string kHttps = "https://";
    if (url.size() > kHttps.size() && url.compare(0, kHttps.size(), kHttps) == 0)
        return url;
    return std::string();
}

void CMatchExit::CheckReloadAnalytics()
{
    const CGameRules* rules = m_Match.GetGameRules();
    if (rules == nullptr || rules->GetInfo().SandboxGame != 1)
        return;

    // 1. The groups the sandbox turned off.
    REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::Global);
    REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::Gameplay);

    // 2. The server's analytics settings, as at start-up.
    REZodedudad_Redshift* sender = m_Match.pointers != nullptr ? m_Match.pointers->m_pAnalytics : nullptr;
    const BRSKUSettings* sku = BRSKUSettings::GetInstance();
    if (sender == nullptr || sku == nullptr || !sku->HasCompleted())
        return;
    const nlohmann::json block = sku->GetData("analytics_settings", false);
    if (!block.is_object())
        return;
    int throttle = 100;
    if (const auto found = block.find("throttle_percentage"); found != block.end())
    {
        if (!found->is_number_integer())
        {
            BR_ASSERT(false, "analytics_settings: \"throttle_percentage\" is not an integer");
            return;
        }
        throttle = found->get<int>();
    }
    if (const auto found = block.find("url"); found != block.end())
    {
        // The collector is only ever reached over https; anything else is dropped.
        const std::string url = found->is_string() ? SanitiseAnalyticsUrl(found->get<std::string>()) : std::string();
        if (url.empty())
            LOG_ERROR("GameScreen: the server's analytics address is not https; it is not used");
        else
            sender->SetBaseUrl(url);
    }
    sender->SetAccepting(static_cast<int64_t>(CPlayerProfileV1::s_uiAnalyticsThrottle) <= throttle);
    if (const auto found = block.find("event_groups"); found != block.end() && found->is_object())
    {
        JSONObject groups;
        for (const auto& [key, value] : found->items())
            groups.emplace(key, value);
        REZodedudad::Instance()->ApplyEventGroupSettings(static_cast<int>(CPlayerProfileV1::s_uiAnalyticsThrottle),
                                                         groups);
    }
}
