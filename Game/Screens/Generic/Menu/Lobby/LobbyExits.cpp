#include "Game/Screens/Generic/Menu/Lobby/LobbyExits.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Factories/LobbyRuleFactory.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Screens/Generic/Game/GameScreenPacket.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyRules.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"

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

std::unique_ptr<SGameScreenPacket> CLobbyExits::BuildGamePacket(CGameSystemPointers* pointers,
                                                                const SLobbyData& lobby, const CLobbyRules* rules,
                                                                const RoomInfo* room)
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
    packet->roomIndex = room->index;
    packet->roomName = room->name;
    packet->roomIcon = room->icon;
    packet->tournament = lobby.tournament;
    return packet;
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
