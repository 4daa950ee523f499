#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The constraints for drawing the random tower of one loadout slot; -1 is no bound.
struct SRandomTowerSlot
{
    int32_t MinCost = -1;
    int32_t MaxCost = -1;
    bool CamoDetect = false;
    bool LeadPopping = false;
};

// The lobby rule values of the game-mode files' "LobbyRules" objects, each named after its key.
// Default construction gives the values a lobby has when no file sets them.
struct SLobbyRulesInfo
{
    bool RecordGame = true;
    bool CanSpy = true;
    bool CanSkipMap = true;
    bool CanChooseMap = false;
    bool CanRandomiseTowers = true;
    bool ForceRandomiseTowers = false;
    bool ForceRandomiseTowersSame = false;
    bool ForceRandomisePowersSame = false;
    bool CanRollLottery = true;
    bool ShouldShowMedallions = false;
    bool DisablePowers = false;
    int32_t MaximumPowers = 3;
    std::vector<std::string> ForcedPowers;
    std::vector<std::string> BannedPowers;
    bool ShouldAllowRazeviFarmer = true;
    bool ShouldShowOpponentsTowers = false;
    bool CanVetoOpponentsTowers = false;
    bool UseCustomMapBorder = true;
    bool ShouldForceSameLastTower = false;
    bool HasLiveOpponent = true;
    bool HasOpponent = true;
    bool UseTimer = true;
    bool AllowRematch = false;
    bool UnlockAllTowers = false;
    bool ShowOpponentOnlineStatus = false;
    bool SendPlayerStatsRequest = true;
    bool AllowQuitOnWaitToJoin = false;
    bool WaitOnClientJoin = true;
    bool AwardLossOnQuit = true;
    bool AwardWinOnOpponentQuit = true;
    bool AllowEditDeck = true;
    std::string LoadoutType = "Towers";
    std::string OpponentName;
    std::string OpponentDecal;
    std::string OpponentProfileSkin;
    int32_t VetoOpponentsTowersCount = 3;
    uint64_t ForcedLastTower = 0;
    int32_t CostToQuit = 2;
    int32_t CostToSpy = 2;
    int32_t CostToSkipMap = 2;
    int32_t CostToRollLottery = 1;
    int32_t CostToRerollLottery = 3;
    int32_t Countdown = 30;
    int32_t MaxMapSkips = 2;
    int32_t MaxLotteryRolls = -1; // -1: no limit
    int32_t SelectableTowerCount = 3;
    uint64_t LockedTowers = 0;
    uint64_t ForcedTowers = 0;
    std::vector<std::string> SelectableTrackList; // empty: every track
    std::array<SRandomTowerSlot, 3> RandomTowerSlotInfo;
};
