#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/AddUITowerMultEvent.h"
#include "Game/Events/RemoveUITowerMultEvent.h"
#include "Game/Objects/Profile/PowerUseTracker.h"

class CBaseTower;
class CGameSystemPointers;
class CProfileFileStore;
struct SBattleCardInfo;
struct SGameSetup;
struct SGameTime;
struct SPowerInfo;

enum eGameModes : int32_t
{
    GM_Assault = 0,
    GM_Defense = 1,
    GM_Arena = 2,
    GM_CardBattle = 3,
    GM_Training = 4,
    GM_Sandbox = 5,
    GM_None = 6,
};

enum eGameDifficulty : int32_t
{
    GD_Easy = 0,
    GD_Medium = 1,
    GD_Hard = 2,
    GD_None = 3,
};

enum eGameType : int32_t
{
    GT_Standard = 0,
    GT_Random = 1,
    GT_Special = 2,
};

// Where money comes from, one bit each.
enum eMoneySource : uint32_t
{
    MS_Debug = 1,
    MS_SellTower = 2,
    MS_IncomeTick = 4,
    MS_Task = 8,
    MS_Tax = 16,
    MS_PerPop = 32,
    MS_PerLeak = 64,
    MS_FarmCollectable = 128,
    MS_PerRound = 256,
    MS_Tutorial = 512,
};

// Names of the values; values out of range give the nearest end of the table.
std::string ToString(eGameModes mode);
std::string ToDisplayString(eGameModes mode);
std::string ToShortDisplayString(eGameModes mode);
std::string ToString(eGameDifficulty difficulty);
// The name of the highest set bit.
std::string ToString(eMoneySource source);
// Exact, case-sensitive; the value is left alone when the name is unknown.
bool TryParse(const std::string& name, eGameModes& mode);
bool TryParse(const std::string& name, eGameDifficulty& difficulty);
bool TryParse(const std::string& name, eGameType& type);

// The interface locks of m_UIFeatureLocks, in the order of the disable and enable events' flags.
enum eGameUIFeature : int
{
    GameUIFeature_Abilities = 0,
    GameUIFeature_Powers = 1,
    GameUIFeature_SellingTowers = 2,
};

// One side's state in the current match: lives, money and income, the round, the match clock,
// the towers and powers in play, the battle-card hand and the interface locks.
class CGameProfile : public CObserver<CAddUITowerMultEvent>, public CObserver<CRemoveUITowerMultEvent>
{
public:
    static constexpr int kHandSize = 5;

    explicit CGameProfile(CGameSystemPointers* pointers = nullptr);
    ~CGameProfile() override;
    CGameProfile(const CGameProfile&) = delete;
    CGameProfile& operator=(const CGameProfile&) = delete;

    // Points the profile at a side (and subscribes to its event manager).
    void SetGameSystemPointers(CGameSystemPointers* pointers);

    // --- The match ---
    // Starts the side's state from the match's set-up.
    void StartGame(const std::string& level, const std::string& missionId, eGameType type, eGameDifficulty difficulty,
                   eGameModes mode, const SGameSetup& setup);
    void RecordGameStartTime();
    // Power cooldowns, the match clock and the shared power cooldown.
    void Process(const SGameTime& time);

    // --- Lives, money and income ---
    void AddHealth(int lives) { m_Health += lives; }
    // The amount times the multipliers of its source.
    void AddMoney(double amount, eMoneySource source);
    double GetMoneyMult(eMoneySource source) const;
    // Never leaves less than nothing.
    void RemoveMoney(double amount);
    void SetMoney(double money) { m_Money = money; }
    double GetMoney() const { return m_Money; }
    void SetIncome(double income) { m_Income = income; }
    double GetBaseIncome() const { return m_Income; }
    float GetIncomeMultiplier() const { return m_IncomeMultiplier; }
    void SetIncomeMultiplier(float multiplier);
    // The income paid at each tick.
    double CalculateIncome() const { return m_Income * static_cast<double>(m_IncomeMultiplier); }
    // Adds to the income, kept within the rules' bounds.
    void UpdateIncome(double change);
    // For every source bit of the mask; both announce the change.
    void AddMoneyMult(unsigned int sources, float multiplier);
    void RemoveMoneyMult(unsigned int sources, float multiplier);

    // --- The match save file ---
    static constexpr const char* kSaveFileName = "Game.save";
    // Writes the side's match in progress (identity, lives, money, round, inventory and every
    // placed tower) to the save file, through a synced temporary file that is then renamed into
    // place; true only once the new file is there. A side the reader would refuse (a value out of
    // its range) is not written, and the previous save stays.
    bool Save() const;
    // Replaces the file access of the save file (tests fail single steps through it).
    void SetFileStore(std::shared_ptr<CProfileFileStore> store) { m_pFileStore = std::move(store); }
    // Reads the save file back; withTowers also rebuilds the towers on the side. The whole file is
    // checked before anything is restored: a file that fails is logged, restores nothing and
    // answers false. A tower entry lacking a required member is skipped on its own.
    bool Load(bool withTowers);

    // --- Towers ---
    uint32_t GetInventoryTowerCount(uint64_t type) const;
    void AddInventoryTower(uint64_t type, uint32_t count);
    bool TryUseInventoryTower(uint64_t type);
    bool HasAnyAgents() const;
    void AddLimitedTower(uint64_t type, uint32_t count);
    void UseLimitedTower(uint64_t type);
    // -1 for a type that is not limited.
    int GetLimitedTowersRemaining(uint64_t type) const;
    bool IsLimitedTower(uint64_t type) const;
    bool IsTowerUpgradeUnlocked(uint64_t type, int32_t tier) const;
    void AddQuibRoundReducer(CBaseTower* tower);
    void RemoveQuibRoundReducer(CBaseTower* tower);
    double GetIncomeChangeUseTime(uint32_t id) const;

    // --- Powers ---
    void BuildSandboxPowerTracker(const std::vector<SPowerInfo*>& powers);
    PowerUseTracker* GetPowerUseTrackerForCategory(uint64_t category);
    SPowerInfo* GetPowerInfoForCategory(uint64_t category) const;
    uint64_t GetPowerTypeForCategory(uint64_t category) const;

    // --- Cards ---
    void DrawHandFromDeck(const std::vector<const SBattleCardInfo*>& cards, const SBattleCardInfo* forced,
                          bool shuffle);
    void ChooseNextCard();
    void FillCardHand();
    void ShuffleDeck();
    void ReplaceHandCard(long slot);
    void LockHandCard(long slot, double until);
    void UnlockHandCard(long slot);
    bool IsHandCardLocked(long slot) const;
    bool CanUnlockHandCard(long slot) const;
    double GetHandCardLockedTimeRemaining(long slot) const;
    // The shuffle's own sequence, seeded from the match's seed and the side, so that both
    // clients deal the same cards to a side.
    void SeedShuffle(uint32_t matchSeed, uint32_t side);

    // --- State ---
    CGameSystemPointers* m_pGamePointers = nullptr;
    double m_TimePlayed = 0.0; // seconds of match time
    float m_SimulationSpeedFactor = 1.0f;
    float m_ReportedDelay = 100.0f;
    bool m_bClockRunning = true;
    int32_t m_VersionMajor = 0;
    int32_t m_VersionMinor = 0;
    int32_t m_VersionRevision = 0;
    std::string m_MissionId;
    std::string m_Level;
    eGameType m_GameType = GT_Standard;
    eGameModes m_GameMode = GM_None;
    eGameDifficulty m_Difficulty = GD_None;
    int m_PlayerIndex = 0; // the side, 0 or 1
    uint32_t m_DisconnectCount = 0;
    int32_t m_Health = 0;
    float m_LivesGainMultiplier = 1.0f;
    double m_Money = 0.0;
    std::map<uint32_t, std::vector<float>> m_MoneyMultipliers; // by source bit
    double m_Income = 0.0;
    float m_IncomeMultiplier = 1.0f;
    int32_t m_CurrentRound = 0;
    std::map<uint64_t, uint32_t> m_InventoryTowers;
    std::map<uint64_t, uint32_t> m_LimitedTowers;
    std::vector<std::string> m_Towers;
    std::vector<std::string> m_Powers;
    std::vector<std::pair<uint64_t, int32_t>> m_UnlockedUpgrades;
    bool m_bGameOver = false;
    std::map<uint64_t, PowerUseTracker> m_PowerTrackers;
    float m_GlobalPowerCooldown = 0.0f;
    std::vector<CBaseTower*> m_QuibRoundReducers;
    std::map<uint32_t, double> m_IncomeChangeUseTimes;
    std::vector<const SBattleCardInfo*> m_Deck;
    std::vector<const SBattleCardInfo*> m_DiscardPile;
    std::array<const SBattleCardInfo*, kHandSize> m_Hand{};
    std::array<std::pair<double, double>, kHandSize> m_HandLockTimes{}; // lock start and end
    std::array<bool, kHandSize> m_HandLocked{};
    const SBattleCardInfo* m_pNextCard = nullptr;
    const SBattleCardInfo* m_pForcedCard = nullptr;
    std::string m_GameStartTime;
    std::string m_RuleSetName; // the rule set the match is played under, for analytics
    std::array<int32_t, 3> m_UIFeatureLocks{};
    std::vector<float> m_UITowerCostMultipliers;
    uint32_t m_ShuffleState = 1; // minimal standard generator, in 1 ... 2147483646

    void HandleEvent(CAddUITowerMultEvent* event, bool& handled) override;
    void HandleEvent(CRemoveUITowerMultEvent* event, bool& handled) override;

private:
    // A draw in 0 ... bound - 1 from the shuffle's sequence.
    uint32_t DrawShuffle(uint32_t bound);
    // The store over the documents location, or the one a test set; null without file access.
    std::shared_ptr<CProfileFileStore> GetFileStore() const;

    std::shared_ptr<CProfileFileStore> m_pFileStore;
};
