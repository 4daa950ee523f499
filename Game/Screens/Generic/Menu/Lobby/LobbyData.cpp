#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Matchmaking/LobbyDataBuilder.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"

namespace
{
JSONObject ServerSettingsBlock()
{
    const nlohmann::json settings = BRSKUSettings::GetInstance()->GetData("settings", true);
    return settings.is_object() ? settings.get<JSONObject>() : JSONObject();
}
} // namespace

SLobbyData::SLobbyData(const SLobbyScreenData& screenData, CPowerFactory* powers)
    : SLobbyData(screenData, powers, nullptr)
{
    const JSONObject settings = ServerSettingsBlock();
    const auto reconnect = settings.find("reconnect");
    if (reconnect != settings.end() && reconnect->second.is_object())
    {
        const auto limit = reconnect->second.find("lobby_disconnect_limit");
        if (limit != reconnect->second.end() && limit->is_number_integer())
            disconnectLimit = limit->get<int32_t>();
    }
}

SLobbyData::SLobbyData(const SLobbyScreenData& screenData, CPowerFactory* powers, const JSONObject* settings)
{
    // 1. What the screen data gives.
    matchData = screenData.matchData;
    matchCode = screenData.matchCode;
    opponentIndex = screenData.opponentIndex & 1;
    isPrivate = screenData.isPrivate;
    watchedAd = screenData.watchedAd;
    usedEntryTicket = screenData.usedEntryTicket;
    tournament = screenData.tournament;
    mapName = screenData.mapName;
    winnerIndex = screenData.winnerIndex;
    players = screenData.players;
    lastGameMedallions = screenData.lastGameMedallions;
    lastGameKeys = screenData.lastGameKeys;
    opponentPresent = screenData.opponentConnected;
    postGame = screenData.returningFromGame;
    hadOpponent = screenData.opponentConnected || screenData.returningFromGame;
    gamesPlayedInLobby = screenData.returningFromGame ? 1 : 0;

    // 3. Each player's powers from its packet.
    for (int32_t player = 0; player < 2; ++player)
        SetPlayerPowerLoadout(player, screenData.players[static_cast<size_t>(player)].powers, powers);
    ClearPendingPlayerCannedChatMessages();
    powerLoadoutOverridden[static_cast<size_t>(LocalPlayerIndex())] = screenData.powersChanged;

    // 4. The server's disconnect limit.
    if (settings)
    {
        const auto reconnect = settings->find("reconnect");
        if (reconnect != settings->end() && reconnect->second.is_object())
        {
            const auto limit = reconnect->second.find("lobby_disconnect_limit");
            if (limit != reconnect->second.end() && limit->is_number_integer())
                disconnectLimit = limit->get<int32_t>();
        }
    }
}

bool SLobbyData::CheckPlayer(int32_t player, const char* operation)
{
    if (player == 0 || player == 1)
        return true;
    const std::string message =
        StringHelper::Format("SLobbyData::%s() - _iPlayerIndex %d is out of bounds", operation, player);
    BR_ASSERT(false, message.c_str());
    return false;
}

bool SLobbyData::CheckSlot(int32_t slot, int32_t slots, const char* operation)
{
    if (slot >= 0 && slot < slots)
        return true;
    const std::string message = StringHelper::Format("SLobbyData::%s() - _iSlot %d is out of bounds", operation, slot);
    BR_ASSERT(false, message.c_str());
    return false;
}

void SLobbyData::SetLobbyState(int32_t state)
{
    if (state < 0 || state > 9)
    {
        const std::string message =
            StringHelper::Format("SLobbyData::SetLobbyState() - _iLobbyState %d is out of bounds", state);
        BR_ASSERT(false, message.c_str());
        return;
    }
    lobbyState = state;
}

bool SLobbyData::GetPlayerReady(int32_t player) const
{
    return CheckPlayer(player, "GetPlayerReady") && ready[static_cast<size_t>(player)];
}

void SLobbyData::SetPlayerReady(int32_t player, bool value)
{
    if (CheckPlayer(player, "SetPlayerReady"))
        ready[static_cast<size_t>(player)] = value;
}

bool SLobbyData::GetPlayerRematchResponse(int32_t player) const
{
    return CheckPlayer(player, "GetPlayerRematchResponse") && rematchResponse[static_cast<size_t>(player)];
}

bool SLobbyData::GetPlayerDidRespondToRematch(int32_t player) const
{
    return CheckPlayer(player, "GetPlayerDidRespondToRematch") && rematchResponded[static_cast<size_t>(player)];
}

void SLobbyData::SetPlayerRematchResponse(int32_t player, bool accepted)
{
    if (!CheckPlayer(player, "SetPlayerRematchResponse"))
        return;
    rematchResponse[static_cast<size_t>(player)] = accepted;
    rematchResponded[static_cast<size_t>(player)] = true;
}

int32_t SLobbyData::GetPlayerMapSkipsUsed(int32_t player) const
{
    return CheckPlayer(player, "GetPlayerMapSkipsUsed") ? mapSkipsUsed[static_cast<size_t>(player)] : 0;
}

void SLobbyData::AddPlayerMapSkips(int32_t player)
{
    if (CheckPlayer(player, "AddPlayerMapSkips"))
        ++mapSkipsUsed[static_cast<size_t>(player)];
}

std::array<int64_t, SLobbyData::kTowerSlots> SLobbyData::GetPlayerTowerLoadout(int32_t player) const
{
    if (!CheckPlayer(player, "GetPlayerTowerLoadout"))
        return {};
    return towerLoadout[static_cast<size_t>(player)];
}

int64_t SLobbyData::GetPlayerTower(int32_t player, int32_t slot) const
{
    if (!CheckPlayer(player, "GetPlayerTowerLoadout") || !CheckSlot(slot, kTowerSlots, "GetPlayerTowerLoadout"))
        return 0;
    return towerLoadout[static_cast<size_t>(player)][static_cast<size_t>(slot)];
}

void SLobbyData::SetPlayerTower(int32_t player, int32_t slot, int64_t tower)
{
    if (!CheckPlayer(player, "GetPlayerTowerLoadout") || !CheckSlot(slot, kTowerSlots, "GetPlayerTowerLoadout"))
        return;
    towerLoadout[static_cast<size_t>(player)][static_cast<size_t>(slot)] = tower;
}

int64_t SLobbyData::GetPlayerLotteryTower(int32_t player) const
{
    return GetPlayerTower(player, kTowerSlots - 1);
}

std::array<uint64_t, SLobbyData::kPowerSlots> SLobbyData::GetPlayerPowerLoadout(int32_t player) const
{
    if (!CheckPlayer(player, "GetPlayerPowerLoadout"))
        return {};
    return powerLoadout[static_cast<size_t>(player)];
}

uint64_t SLobbyData::GetPlayerPower(int32_t player, int32_t slot) const
{
    if (!CheckPlayer(player, "GetPlayerPowerLoadout") || !CheckSlot(slot, kPowerSlots, "GetPlayerPowerLoadout"))
        return 0;
    return powerLoadout[static_cast<size_t>(player)][static_cast<size_t>(slot)];
}

void SLobbyData::SetPlayerPower(int32_t player, int32_t slot, uint64_t power)
{
    if (!CheckPlayer(player, "GetPlayerPowerLoadout") || !CheckSlot(slot, kPowerSlots, "GetPlayerPowerLoadout"))
        return;
    powerLoadout[static_cast<size_t>(player)][static_cast<size_t>(slot)] = power;
}

void SLobbyData::SetPlayerPowerLoadout(int32_t player, const std::vector<std::string>& names, CPowerFactory* powers)
{
    if (!CheckPlayer(player, "GetPlayerPowerLoadout"))
        return;
    for (int32_t slot = 0; slot < kPowerSlots; ++slot)
    {
        uint64_t flag = 0;
        if (static_cast<size_t>(slot) < names.size() && powers)
            flag = powers->StringToFlag(0, names[static_cast<size_t>(slot)]);
        SetPlayerPower(player, slot, flag);
    }
    players[static_cast<size_t>(player)].powers = names;
}

std::pair<uint32_t, uint32_t> SLobbyData::GetPendingPlayerCannedChatMessage(int32_t player) const
{
    if (!CheckPlayer(player, "GetPendingPlayerCannedChatMessage"))
        return {0, 0};
    return pendingCannedChat[static_cast<size_t>(player)];
}

bool SLobbyData::GetHasPendingPlayerCannedChatMessage(int32_t player) const
{
    return CheckPlayer(player, "GetPendingPlayerCannedChatMessage") &&
           hasPendingCannedChat[static_cast<size_t>(player)];
}

void SLobbyData::SetPendingPlayerCannedChatMessage(int32_t player, uint32_t pack, uint32_t message)
{
    if (!CheckPlayer(player, "SetPendingPlayerCannedChatMessage"))
        return;
    pendingCannedChat[static_cast<size_t>(player)] = {pack, message};
    hasPendingCannedChat[static_cast<size_t>(player)] = true;
}

void SLobbyData::ClearPendingPlayerCannedChatMessages()
{
    pendingCannedChat = {};
    hasPendingCannedChat = {};
}

void SLobbyData::SetMapName(const std::string& map)
{
    mapName = map;
    mapsUsed.insert(map);
}

void SLobbyData::ClearForRematch(CGameSystemPointers* pointers, const CLobbyRules* rules, const SMatchData& match)
{
    // 1.-2. The new match.
    ++gamesPlayedInLobby;
    stakedPurseGame = -1;
    postGame = false;
    winnerIndex = -1;
    rematchMatchID.clear();
    matchData = match;

    // 3. Connection and readiness start over.
    connectionExpected = true;
    hadOpponent = false;
    ready = {};
    ignoreDisconnect = false;
    towersRandomised = false;
    opponentCards.clear();
    opponentLobbyLoaded = false;
    matchReadySeen = false;

    // 4. Each player's loadout; the rematch marks stay.
    for (size_t player = 0; player < 2; ++player)
    {
        mapSkipsUsed[player] = 0;
        players[player].towers.clear();
        towerLoadout[player] = {};
        rematchResponse[player] = false;
    }

    // 5. The local powers again under the rules: forced powers replace the choice, and a mode
    // without powers takes none.
    const int32_t local = LocalPlayerIndex();
    std::vector<std::string> names = players[static_cast<size_t>(local)].powers;
    bool overridden = false;
    if (rules && rules->DisablePowers)
    {
        overridden = !names.empty();
        names.clear();
    }
    else if (rules && rules->ForceRandomisePowersSame)
    {
        // The new match id seeds a new shared draw.
        names =
            DrawSharedRandomPowers(pointers ? pointers->m_pPowerFactory : nullptr, match.matchId, rules->ForcedPowers);
    }
    else if (rules && !rules->ForcedPowers.empty() && names != rules->ForcedPowers)
    {
        names = rules->ForcedPowers;
        overridden = true;
    }
    players[static_cast<size_t>(local)].powers = names;
    powerLoadoutOverridden[static_cast<size_t>(local)] = overridden;
    SetPlayerPowerLoadout(local, names, pointers ? pointers->m_pPowerFactory : nullptr);
}
