#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The rules of a game mode, one field per key of a mode's "Rules" object (and of its "Reward"
// object). A record built without a base holds the defaults below; a layered record starts as
// a copy of the mode before it in the chain.
struct SGameRulesInfo
{
    // Highest tiers on the first and the second upgrade path of one tower type.
    using tUpgradeLimits = std::pair<int8_t, int8_t>;
    static constexpr size_t kLevelOffsetSlots = 15;

    bool CanEarnMoney = true;
    bool PauseBetweenRounds = true;
    bool CanSendQuibs = true;
    bool UseCustomInGameHUD = false;
    bool ReturnToLobbyAfterGame = false;
    bool AllowPause = false;
    bool AutoResume = true;
    std::string UseGameController;
    int32_t OpponentInitialHealth = 150;
    int32_t InitialRoundDelay = 6;
    bool ApplyAchievementProgress = true;
    int32_t TargetRound = 75;
    int32_t SuddenDeathRound = -1;
    uint32_t HealthLimit = 150;
    bool StartMatchAfterGame = false;
    bool LoadTutorialScreens = false;
    std::string TipsScreen;
    bool UseSingleLife = false;
    bool GhostModeGame = false;
    int32_t SandboxGame = 0;
    bool DisablePowers = false;
    bool QuibSpawnSendToSelf = false;
    float QuibSpawnIncomeMul = 1.0f;
    float QuibSpawnTimeMul = 1.0f;
    float QuibSpawnGapMul = 1.0f;
    float SpeedModifier = 0.0f;
    int32_t DifficultyQuibSpeedRound = 30;
    float DifficultyQuibSpeedIncreasePerRound = 0.15f;
    int32_t DifficultyDIVUHealthRound = 30;
    float DifficultyDIVUHealthIncreasePerRound = 0.05f;
    int32_t DifficultyDIVUFullStrengthRound = 30;
    bool DisableRegenQuibs = false;
    float CollectableIncomeMul = 1.0f;
    float BonusIncomeMul = 1.0f;
    float PriceModifier = 1.0f;
    float SellPriceModifier = 0.8f;
    float RoundPriceModifier = 0.0f;
    float RoundSellPriceModifier = 0.0f;
    bool CompoundRoundPrice = false;
    bool CompoundRoundSellPrice = false;
    float GiveCashTimer = 9999.0f;
    double GiveCashAmount = 0.0;
    float GiveCashAmountModifier = 1.0f;
    double MinGiveCashAmount = 0.0;
    double MaxGiveCashAmount = -1.0;
    double RazeviTownIncomeMultiplier = 0.0;
    int32_t TowerLifespan = -1;
    int32_t ConsumeMostExpensiveTowerRounds = -1;
    bool CanSellAnyTowers = true;
    bool CanUpgradeTowers = true;
    bool TowersAutoUpgrade = false;
    int32_t MaxNumberOfEachTower = -1;
    int32_t MaxNumberOfTotalTowers = -1;
    bool TowerBoostIgnoreDefaultBehaviour = false;
    bool TowerBoostUpgradeTower = false;
    int32_t TowerBoostUpgradeTowerCount = -1;
    int32_t TowerBoostUpgradePath = -1;
    bool QuibBoostIgnoreDefaultBehaviour = false;
    bool QuibBoostUpgradeSendQuibs = false;
    bool QuibBoostUpgradeWaveQuibs = false;
    int32_t UnlockAllRanksTo = 0;
    int32_t MaxUpgradePath1 = -1;
    int32_t MaxUpgradePath2 = -1;
    int32_t LoseLivesGracePeriod = -1;
    int32_t LoseLivesTimer = -1;
    int32_t LoseLivesAmount = -1;
    int32_t QuibUnlockRoundOffset = 2;
    float QuibUnlockRoundMultiplier = 1.0f;
    int32_t CamoUnlockRound = 0;
    int32_t RegenUnlockRound = 0;
    float CamoCostMod = 1.0f;
    float RegenCostMod = 1.0f;
    int32_t PowerEnergyCost = 1;
    float PowerCooldownMultiplier = 0.5f;
    float PowerGlobalCooldown = 4.0f;
    bool UseCards = false;
    bool UseDefaultDeck = false;
    bool UseCustomDeck = false;
    bool ForceStartingHand = false;
    bool ShuffleDeckBeforeDraw = true;
    float CardTrashLockDurationSecs = 3.0f;
    int32_t CardTrashCost = 50;
    uint32_t WinBattleScore = 0;
    uint32_t WinMedallions = 0;
    uint32_t WinMedallionsNoLivesLost = 0;
    float WinMedallionsMod = 1.0f;
    float WinStreakMedallionsMod = 1.0f;
    int32_t WinStreakMedallionsMax = -1;
    uint32_t LossBattleScore = 0;
    uint32_t LossMedallions = 0;
    float RewardKeysPerRound = 0.0f;
    uint32_t RewardKeysPerRoundCap = 0;
    uint32_t RewardKeysPerRoundMinRound = 0;
    std::vector<std::string> BlockedPremiumUpgrades;
    std::vector<std::string> BlockedSpecialties;
    std::vector<std::string> BlockedLabUpgrades;
    uint32_t QuibsForcedCamo = 0;                             // quib type flags
    uint64_t LockedTowers = 0;                                // tower type flags
    std::array<int8_t, kLevelOffsetSlots> QuibLevelOffsets{}; // slot = bit position of the quib type
    std::map<std::string, tUpgradeLimits> LockedUpgrades;     // by tower type name
    std::map<uint32_t, float> QuibInitialHealthModifier;      // by quib type flag

    // Values that no key sets: the send-queue limit, the ghost match's next-round flag, and the
    // starting lives that the side overwrites with its set-up's.
    uint32_t QuibSendQueueLimit = 5;
    bool GhostModeScheduleNextRound = false;
    int32_t StartingHealth = 150;

    bool operator==(const SGameRulesInfo&) const = default;
};
