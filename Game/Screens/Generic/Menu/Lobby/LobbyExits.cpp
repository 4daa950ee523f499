#include "Game/Screens/Generic/Menu/Lobby/LobbyExits.h"

#include <algorithm>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/ShowBuyInGameCurrencyButtonsEvent.h"
#include "Game/Events/ShowPlayerStatsOverlay.h"
#include "Game/Factories/LobbyRuleFactory.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/Objects/Replays/NewPlayerRecording.h"
#include "Game/Objects/Replays/Replay.h"
#include "Game/Screens/Generic/Game/GameScreen.h"

namespace
{
// Loads the named screen with its data behind the loading screen; the data goes with it.
bool LoadBehindTransition(CGameSystemPointers* pointers, CBaseScreen* root, const std::string& name, IScreenData* data)
{
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    CQuibsBaseScreen* next = root != nullptr ? GetScreenForParadigm(name, paradigm, pointers) : nullptr;
    CQuibsBaseScreen* transition =
        next != nullptr ? GetScreenForParadigm("TransitionScreen", paradigm, pointers) : nullptr;
    if (transition == nullptr)
    {
        LOG_ERROR("CLobbyExits: cannot open %s", name.c_str());
        delete next;
        delete data;
        return false;
    }
    STransitionScreenData record;
    record.m_pNextScreen = next;
    record.m_pLoader = dynamic_cast<ITransitionLoader*>(next);
    record.m_pNextScreenData = data;
    root->LoadWithData(transition, record, -20.0f, {});
    return true;
}
} // namespace

std::vector<std::string> CLobbyExits::BuildGameModeFiles(const std::string& modeName,
                                                         const std::vector<std::string>& ruleSetModes,
                                                         const std::vector<std::string>& eventRules, bool privateMatch)
{
    std::vector<std::string> files = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/" + modeName + ".mode"};
    for (const std::vector<std::string>* names : {&ruleSetModes, &eventRules})
    {
        for (const std::string& name : *names)
        {
            if (!name.empty())
                files.push_back("Modes/" + name + ".mode");
        }
    }
    if (privateMatch)
        files.push_back("Modes/Private.mode");
    return files;
}

std::vector<std::string> CLobbyExits::OrderLoadoutTowers(const std::vector<std::pair<int64_t, std::string>>& slots)
{
    std::vector<std::string> towers;
    std::vector<std::string> last;
    for (const auto& [type, name] : slots)
    {
        if (type == 0)
            continue;
        (type == kHeliPilotType ? last : towers).push_back(name);
    }
    towers.insert(towers.end(), last.begin(), last.end());
    return towers;
}

int CLobbyExits::LocalPlayerIndex(int gameMode, int opponentIndex)
{
    return gameMode == GM_Sandbox ? 1 : (opponentIndex ^ 1);
}

std::unique_ptr<SGameScreenPacket> CLobbyExits::BuildGamePacket(CGameSystemPointers* pointers, const SLobbyData& lobby,
                                                                const CLobbyRules* rules, const RoomInfo* room)
{
    if (room == nullptr)
    {
        LOG_ERROR("CLobbyExits: the lobby has no room to start a match in");
        return nullptr;
    }
    auto packet = std::make_unique<SGameScreenPacket>();

    // 2. The game-mode files: defaults, the mode, the rule set's and the event's modes, private last.
    std::vector<std::string> ruleSetModes;
    CRuleSetDataList* ruleSets = pointers != nullptr ? pointers->m_pRuleSetDataList : nullptr;
    if (ruleSets != nullptr)
    {
        const SRuleSetInfo* ruleSet = ruleSets->GetInfo(room->ruleSet);
        if (ruleSet == nullptr)
        {
            LOG_ERROR("Rule set %s could not be found, using default", room->ruleSet.c_str());
            ruleSet = ruleSets->GetDefaultRules();
        }
        if (ruleSet != nullptr)
        {
            ruleSetModes = ruleSet->RuleNames;
            packet->ruleSetName = ruleSet->name;
        }
    }
    packet->gameModeNames = BuildGameModeFiles(ToString(static_cast<eGameModes>(room->gameMode)), ruleSetModes,
                                               room->eventRules, lobby.isPrivate);

    // 3. The room's own rules.
    packet->additionalRules = room->additionalRules;

    // 4. Powers and 7. towers by name, for both players.
    packet->players = lobby.players;
    CPowerFactory* powers = pointers != nullptr ? pointers->m_pPowerFactory : nullptr;
    CTowerFactory* towers = pointers != nullptr ? pointers->m_pTowerFactory : nullptr;
    for (int player = 0; player < 2; ++player)
    {
        SPlayerPacket& out = packet->players[static_cast<size_t>(player)];
        if (powers != nullptr)
        {
            out.powers.clear();
            for (uint64_t power : lobby.GetPlayerPowerLoadout(player))
            {
                if (power != 0)
                    out.powers.push_back(powers->FlagToString(CPowerFactory::eCategory_PowerType, power));
            }
        }
        if (towers != nullptr)
        {
            std::vector<std::pair<int64_t, std::string>> slots;
            for (int64_t tower : lobby.GetPlayerTowerLoadout(player))
                slots.emplace_back(tower, tower != 0 ? towers->FlagToString(CTowerFactory::eCategory_TowerType,
                                                                            static_cast<uint64_t>(tower))
                                                     : std::string());
            out.towers = OrderLoadoutTowers(slots);
        }
    }

    // 5. The map and its display name.
    packet->mapName = lobby.mapName;
    if (rules != nullptr && pointers != nullptr)
    {
        const CLobbyRuleFactory::SMapData maps =
            CLobbyRuleFactory::InitialiseMapData(pointers, *rules, room->index, lobby.isPrivate);
        const auto found = maps.second.find(lobby.mapName);
        packet->mapDisplayName = found != maps.second.end() ? found->second : std::string();
    }

    // 6. The opponent's lottery tower; 8. the rest of the match.
    packet->lotteryTower = static_cast<uint64_t>(lobby.GetPlayerLotteryTower(lobby.opponentIndex));
    packet->gameMode = static_cast<eGameModes>(room->gameMode);
    packet->playerIndex = LocalPlayerIndex(room->gameMode, lobby.opponentIndex);
    packet->privateMatch = lobby.isPrivate;
    packet->spyUsed = lobby.spyUsed;
    packet->randomLoadout = lobby.towersRandomised;
    packet->towerRerolls = lobby.lotteryRolls;
    packet->mapRerolls = static_cast<uint32_t>(lobby.GetPlayerMapSkipsUsed(lobby.opponentIndex));
    packet->networked = rules != nullptr && rules->HasLiveOpponent;
    packet->recordingAllowed = rules != nullptr && rules->RecordGame;
    packet->matchData = lobby.matchData;
    packet->purseGame = lobby.stakedPurseGame;
    packet->roomIndex = room->index;
    packet->roomName = room->name;
    packet->roomIcon = room->icon;
    packet->tournament = lobby.tournament;
    return packet;
}

void CLobbyExits::PrepareNewPlayerGame(CGameSystemPointers* pointers, SLobbyData& lobby, const Replays::CReplay& replay,
                                       const Replays::CSpectateClient& ghost)
{
    const Replays::SMatchMetadata& metadata = replay.matchMetadata;
    CTowerFactory* towers = pointers != nullptr ? pointers->m_pTowerFactory : nullptr;
    CPowerFactory* powerFactory = pointers != nullptr ? pointers->m_pPowerFactory : nullptr;

    // 3. The match is the recording's.
    SMatchData& match = lobby.matchData;
    match = SMatchData();
    match.matchId = Replays::CNewPlayerRecording::kMatchID;
    match.relayAddress = metadata.relayServerIP;
    match.relayPort = metadata.relayServerPort;
    // The ghost's towers stand where it placed them on its own map.
    if (!metadata.map.empty())
        lobby.SetMapName(metadata.map);

    // 4. The recorded opponent's towers and powers, by name.
    constexpr int kGhost = 1;
    const Replays::SPlayerMetadata& recorded = metadata.players[kGhost];
    // The chosen slots; the last slot is the lottery's.
    constexpr size_t kChosenSlots = SLobbyData::kTowerSlots - 1;
    if (towers != nullptr)
    {
        for (size_t slot = 0; slot < kChosenSlots; ++slot)
        {
            const int64_t tower = slot < recorded.loadout.size()
                                      ? static_cast<int64_t>(towers->StringToFlag(CTowerFactory::eCategory_TowerType,
                                                                                  recorded.loadout[slot]))
                                      : 0;
            lobby.SetPlayerTower(kGhost, static_cast<int32_t>(slot), tower);
        }
    }
    lobby.SetPlayerPowerLoadout(kGhost, recorded.powers, powerFactory);

    // 5. The opponent's card: its looks and record from the recorded player, its name the game's.
    SPlayerPacket& opponent = lobby.players[kGhost];
    const std::vector<std::string> powers = opponent.powers;
    const std::vector<std::string> towerNames = opponent.towers;
    opponent = CGameScreen::BuildSpectatePlayerPacket(ghost.GetPlayerInfo());
    opponent.powers = powers;
    opponent.towers = towerNames;
    opponent.stats.Name = "Player";
    opponent.analyticsId = "Mellow Fern";
    opponent.stats.BRID.clear();
    opponent.stats.GuildID.clear();
}

void CLobbyExits::ApplyNewPlayerGame(SGameScreenPacket& packet,
                                     const std::shared_ptr<std::array<Replays::CSpectateClient, 2>>& clients,
                                     const Replays::CReplay* replay)
{
    packet.challengeTargetRound = kNewPlayerTargetRound;
    packet.spectateClients = clients;
    if (replay != nullptr)
        packet.matchMetadata = replay->metadata;
}

CLobbyExits::SReturnDestination CLobbyExits::ChooseReturn(const SReturnFacts& facts)
{
    const bool offline = facts.gameMode == GM_Training || facts.gameMode == GM_Sandbox;

    // 2. The play-mode screen suits a private match and a mode of one free room.
    bool playMode = facts.privateMatch;
    if (facts.activeRoomsOfMode == 1)
        playMode = facts.privateMatch || facts.singleRoomEntryCost == 0;

    // 3. A private guest goes back to the friends screen.
    const bool friends = facts.privateMatch && facts.localIsGuest && !offline;

    // 4. A fresh menu after a match, or when none is open.
    SReturnDestination out;
    if (!facts.menuExists || facts.returningFromGame)
    {
        out.newMenu = true;
        if (friends)
        {
            out.menuState = CMainMenuScreen::eMM_SubMenu;
            out.screen = "PlayWithFriendsScreen";
        }
        else if (playMode)
        {
            out.menuState = CMainMenuScreen::eMM_SubMenu;
            out.screen = "SelectPlayScreen";
            out.selectPlayPrivate = facts.privateMatch && !offline;
        }
        else
        {
            out.menuState = CMainMenuScreen::eMM_OpenPendingScreen;
            out.screen = "RoomSelectScreen";
        }
        return out;
    }

    // 5. The menu that is open changes state.
    if (facts.inTournament)
    {
        out.menuState = CMainMenuScreen::eMM_OpenPendingScreen;
        out.screen = "Tournaments";
    }
    else if (playMode && (!facts.privateMatch || offline))
    {
        out.menuState = CMainMenuScreen::eMM_ReturnToPendingSubMenu;
        out.screen = "SelectPlayScreen";
    }
    else if (playMode && friends)
    {
        out.menuState = CMainMenuScreen::eMM_ReturnToPendingSubMenu;
        out.screen = "PlayWithFriendsScreen";
    }
    else if (playMode)
        out.menuState = CMainMenuScreen::eMM_ReturnToMenu;
    else
    {
        out.menuState = CMainMenuScreen::eMM_OpenPendingScreen;
        out.screen = ToString(static_cast<eGameModes>(facts.gameMode)) + "Mode";
    }
    return out;
}

bool CLobbyExits::StartMatch(CGameSystemPointers* pointers, CBaseScreen* root,
                             std::unique_ptr<SGameScreenPacket> packet)
{
    if (!packet)
        return false;
    std::string towers;
    if (packet->playerIndex == 0 || packet->playerIndex == 1)
    {
        for (const std::string& name : packet->players[static_cast<size_t>(packet->playerIndex)].towers)
            towers += (towers.empty() ? "" : ", ") + name;
    }
    LOG_WARNING("Lobby: starting the match on %s with towers %s", packet->mapName.c_str(),
                towers.empty() ? "(none)" : towers.c_str());
    return LoadBehindTransition(pointers, root, "GameScreen", packet.release());
}

CLobbyExits::SReturnDestination CLobbyExits::ReturnToMenu(CGameSystemPointers* pointers, CBaseScreen* root,
                                                          const SLobbyData& lobby, const RoomInfo& room,
                                                          bool returningFromGame)
{
    // 1.-3. What decides the way back.
    CRoomDataList* rooms = pointers != nullptr ? pointers->m_pRoomDataList : nullptr;
    const CPlayerProfileV1* profile = pointers != nullptr ? pointers->m_pPlayerProfile : nullptr;
    SReturnFacts facts;
    facts.gameMode = room.gameMode;
    facts.privateMatch = lobby.isPrivate;
    facts.localIsGuest = lobby.LocalPlayerIndex() == 1;
    facts.inTournament = lobby.tournament.HasId();
    facts.returningFromGame = returningFromGame;
    if (rooms != nullptr)
    {
        rooms->ProcessLimitedTimeRooms(pointers);
        const auto active = rooms->GetActiveRoomsForGameMode(
            static_cast<unsigned>(room.gameMode), profile != nullptr && profile->HasCurrentClubRoomMembership(),
            lobby.isPrivate);
        facts.activeRoomsOfMode = static_cast<int>(active.size());
        if (active.size() == 1)
            facts.singleRoomEntryCost = static_cast<uint32_t>(std::max<int64_t>(0, active.front().entryCost));
    }
    auto* menu = root != nullptr ? dynamic_cast<CMainMenuScreen*>(root->GetScreenRecursive("MainMenuScreen")) : nullptr;
    facts.menuExists = menu != nullptr;
    const SReturnDestination out = ChooseReturn(facts);

    // 4. A fresh menu, with the screen it opens on.
    if (out.newMenu)
    {
        auto* record = new SMainMenuScreenData();
        record->m_eState = out.menuState;
        record->m_sScreenName = out.screen;
        if (out.screen == "SelectPlayScreen")
        {
            auto* select = new SSelectPlayScreenData();
            select->bPrivateMatch = out.selectPlayPrivate;
            record->m_pScreenData = select;
        }
        else if (out.screen == "RoomSelectScreen")
        {
            auto* back = new SRoomSelectScreenData();
            back->bReturningFromGame = true;
            back->matchmaking.eGameMode = static_cast<eGameModes>(room.gameMode);
            back->matchmaking.bPrivateMatch = lobby.isPrivate;
            back->matchmaking.uRoomIndex = room.index;
            record->m_pScreenData = back;
        }
        LoadBehindTransition(pointers, root, "MainMenuScreen", record);
        return out;
    }

    // 5. The open menu goes where the match leads.
    menu->m_sPendingHitButton = out.screen;
    menu->m_bPrivateMatch = out.selectPlayPrivate;
    menu->ChangeState(static_cast<CMainMenuScreen::eState>(out.menuState));
    // The lobby hid the currency bar over its name bars; the menu it leaves to shows it again.
    if (!facts.inTournament && pointers != nullptr && pointers->m_pEventManager != nullptr)
    {
        pointers->m_pEventManager->SendEvent(std::make_unique<CShowPlayerStatsOverlay>(true, 0, 0));
        pointers->m_pEventManager->SendEvent(std::make_unique<CShowBuyInGameCurrencyButtonsEvent>());
    }
    return out;
}
