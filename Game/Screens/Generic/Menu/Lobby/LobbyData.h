#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Game/GameScreenPacket.h"

class CGameSystemPointers;
class CLobbyRules;
class CPowerFactory;
struct SLobbyScreenData;

// Both players' lobby state: players 0 and 1, the host being player 0. The record keeps the
// opponent's index; the local player is the other one. Per-player operations refuse (with an
// assertion) an index other than 0 or 1 and a slot outside the loadout, and then do nothing.
struct SLobbyData
{
    static constexpr int kTowerSlots = 4; // slots 0 to 2 chosen, slot 3 the lottery's bonus tower
    static constexpr int kPowerSlots = 3;
    static constexpr int kDefaultDisconnectLimit = 3;

    // From the screen data; the disconnect limit from the server settings when they give one.
    SLobbyData(const SLobbyScreenData& screenData, CPowerFactory* powers);
    // The same with the server settings' "settings" block given (null for none).
    SLobbyData(const SLobbyScreenData& screenData, CPowerFactory* powers, const JSONObject* settings);

    int LocalPlayerIndex() const { return opponentIndex ^ 1; }
    // The local player hosts a private match: the opponent joins it as player 1.
    bool IsPrivateHost() const { return isPrivate && opponentIndex == 1; }

    void SetLobbyState(int32_t state);
    bool GetPlayerReady(int32_t player) const;
    void SetPlayerReady(int32_t player, bool ready);
    bool GetPlayerRematchResponse(int32_t player) const;
    bool GetPlayerDidRespondToRematch(int32_t player) const;
    // Stores the answer and marks the player as having answered.
    void SetPlayerRematchResponse(int32_t player, bool accepted);
    int32_t GetPlayerMapSkipsUsed(int32_t player) const;
    void AddPlayerMapSkips(int32_t player);
    std::array<int64_t, kTowerSlots> GetPlayerTowerLoadout(int32_t player) const;
    int64_t GetPlayerTower(int32_t player, int32_t slot) const;
    void SetPlayerTower(int32_t player, int32_t slot, int64_t tower);
    int64_t GetPlayerLotteryTower(int32_t player) const;
    std::array<uint64_t, kPowerSlots> GetPlayerPowerLoadout(int32_t player) const;
    uint64_t GetPlayerPower(int32_t player, int32_t slot) const;
    void SetPlayerPower(int32_t player, int32_t slot, uint64_t power);
    // Three slots from the first three names (0 for a missing or unknown one); the packet keeps
    // every name.
    void SetPlayerPowerLoadout(int32_t player, const std::vector<std::string>& names, CPowerFactory* powers);
    std::pair<uint32_t, uint32_t> GetPendingPlayerCannedChatMessage(int32_t player) const;
    bool GetHasPendingPlayerCannedChatMessage(int32_t player) const;
    void SetPendingPlayerCannedChatMessage(int32_t player, uint32_t pack, uint32_t message);
    void ClearPendingPlayerCannedChatMessages();
    // Sets the map and remembers it among the maps used.
    void SetMapName(const std::string& map);
    // Readies the record for a new match against the same opponent: the rematch answers, lottery
    // rolls, maps used and lobby state stay; the local powers are set again under the rules.
    void ClearForRematch(CGameSystemPointers* pointers, const CLobbyRules* rules, const SMatchData& match);

    SMatchData matchData;
    std::string matchCode; // a private match's code
    uint8_t opponentIndex = 1;
    bool isPrivate = false;
    int32_t lobbyState = -1;
    std::array<bool, 2> ready{};
    bool entryCharged = false;
    bool watchedAd = false;
    bool usedEntryTicket = false;
    Tournament::STournamentData tournament;
    bool connectionExpected = true;
    bool opponentPresent = false;
    bool hadOpponent = false;
    bool opponentDisconnected = false;
    bool opponentLobbyLoaded = false;
    bool matchReadySeen = false;
    bool inviteDeclined = false;
    bool localPlayerQuit = false;
    bool opponentSurrendered = false;
    bool hostDataReceived = false;
    bool postGame = false;
    bool rematchInProgress = false;
    int32_t winnerIndex = -1;
    std::array<bool, 2> rematchResponse{};
    std::array<bool, 2> rematchResponded{};
    std::string rematchMatchID;
    std::string mapName;
    bool mapSkipRequested = false;
    bool mapRandomising = false;
    bool hostOptionsPending = true;
    bool mapSkipCompleted = false;
    std::array<int32_t, 2> mapSkipsUsed{};
    std::set<std::string> mapsUsed;
    std::array<std::array<int64_t, kTowerSlots>, 2> towerLoadout{};
    bool towersRandomised = false;
    int32_t lotteryRolls = 0;
    bool spyUsed = false;
    std::vector<std::string> opponentCards;
    std::array<std::array<uint64_t, kPowerSlots>, 2> powerLoadout{};
    std::array<std::pair<uint32_t, uint32_t>, 2> pendingCannedChat{};
    std::array<bool, 2> hasPendingCannedChat{};
    bool ignoreDisconnect = false;
    bool reconnectFailed = false;
    bool roomCRCMismatch = false; // the peers' rooms differ: the lobby ends
    int32_t disconnectCount = 0;
    int32_t disconnectLimit = kDefaultDisconnectLimit;
    std::array<SPlayerPacket, 2> players;
    std::array<bool, 2> powerLoadoutOverridden{}; // the rules changed the player's chosen powers
    uint32_t lastGameMedallions = 0;
    uint32_t lastGameKeys = 0;
    int32_t gamesPlayedInLobby = 0; // rematches are not the lobby's first game
    int32_t stakedPurseGame = -1;   // the game whose purse the bank took the local fee into; -1 none

private:
    // Asserts with the operation's text when the index is not 0 or 1.
    static bool CheckPlayer(int32_t player, const char* operation);
    static bool CheckSlot(int32_t slot, int32_t slots, const char* operation);
};
