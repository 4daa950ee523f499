#include "Game/Objects/Profile/GameProfile.h"

#include <algorithm>
#include <bit>
#include <memory>

#include "Framework/NewFramework/Analytics/REZodedudad_Redshift.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/ChangedMoneyMultEvent.h"
#include "Game/Factories/GameSetupFactory.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Utilities/LehmerRandom.h"

namespace
{
constexpr std::array<const char*, 6> kModeNames = {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"};
constexpr std::array<const char*, 6> kModeDisplayNames = {"Assault",     "Defense",  "Battle Arena",
                                                          "Card Battle", "Training", "Sandbox"};
constexpr std::array<const char*, 6> kModeShortNames = {"Assault", "Defense", "Arena", "Card", "Training", "Sandbox"};
constexpr std::array<const char*, 3> kDifficultyNames = {"Easy", "Medium", "Hard"};
constexpr std::array<const char*, 3> kGameTypeNames = {"Standard", "Random", "Special"};
constexpr std::array<const char*, 10> kMoneySourceNames = {
    "Debug", "SellTower", "IncomeTick", "Task", "Tax", "PerPop", "PerLeak", "FarmCollectable", "PerRound", "Tutorial"};

constexpr uint32_t kShuffleModulus = 2147483647u;

template <size_t N> const char* ProfileClampedName(const std::array<const char*, N>& names, int value)
{
    return names[static_cast<size_t>(std::clamp(value, 0, static_cast<int>(N) - 1))];
}

template <size_t N, class E>
bool ProfileParseName(const std::array<const char*, N>& names, const std::string& name, E& out)
{
    for (size_t i = 0; i < N; ++i)
    {
        if (name == names[i])
        {
            out = static_cast<E>(i);
            return true;
        }
    }
    return false;
}

bool ProfileValidSlot(long slot)
{
    return slot >= 0 && slot < CGameProfile::kHandSize;
}
} // namespace

std::string ToString(eGameModes mode)
{
    return ProfileClampedName(kModeNames, mode);
}

std::string ToDisplayString(eGameModes mode)
{
    return ProfileClampedName(kModeDisplayNames, mode);
}

std::string ToShortDisplayString(eGameModes mode)
{
    return ProfileClampedName(kModeShortNames, mode);
}

std::string ToString(eGameDifficulty difficulty)
{
    return ProfileClampedName(kDifficultyNames, difficulty);
}

std::string ToString(eMoneySource source)
{
    const int bit = source == 0 ? 0 : static_cast<int>(std::bit_width(static_cast<uint32_t>(source))) - 1;
    return ProfileClampedName(kMoneySourceNames, bit);
}

bool TryParse(const std::string& name, eGameModes& mode)
{
    return ProfileParseName(kModeNames, name, mode);
}

bool TryParse(const std::string& name, eGameDifficulty& difficulty)
{
    return ProfileParseName(kDifficultyNames, name, difficulty);
}

bool TryParse(const std::string& name, eGameType& type)
{
    return ProfileParseName(kGameTypeNames, name, type);
}

CGameProfile::CGameProfile(CGameSystemPointers* pointers)
{
    SetGameSystemPointers(pointers);
}

CGameProfile::~CGameProfile() = default;

void CGameProfile::SetGameSystemPointers(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
    CEventManager* events = pointers != nullptr ? pointers->m_pEventManager : nullptr;
    CObserver<CAddUITowerMultEvent>::Subscribe(events);
    CObserver<CRemoveUITowerMultEvent>::Subscribe(events);
    const int version = pointers != nullptr && pointers->m_pApp != nullptr ? pointers->m_pApp->m_iVersion : 0;
    m_VersionMajor = version / 10000;
    m_VersionMinor = (version % 10000) / 100;
    m_VersionRevision = version % 100;
}

void CGameProfile::StartGame(const std::string& level, const std::string& missionId, eGameType type,
                             eGameDifficulty difficulty, eGameModes mode, const SGameSetup& setup)
{
    m_TimePlayed = 0.0;
    m_Level = level;
    m_MissionId = missionId;
    m_GameType = type;
    m_GameMode = mode;
    m_Difficulty = difficulty;

    m_Health = setup.Health;
    m_Money = static_cast<double>(setup.Money * setup.MoneyModifier);
    m_CurrentRound = setup.StartRound;
    m_Towers = setup.LoadoutTowers;
    m_Powers = setup.LoadoutPowers;
    m_UnlockedUpgrades.clear();
    for (const auto& [tower, tier] : setup.TowerRanks)
        m_UnlockedUpgrades.emplace_back(tower, static_cast<int32_t>(tier));

    m_InventoryTowers.clear();
    m_LimitedTowers.clear();
    m_IncomeChangeUseTimes.clear();
    m_HandLockTimes.fill({0.0, 0.0});
    m_HandLocked.fill(false);

    RecordGameStartTime();

    // The first entry of a type wins.
    for (const auto& [tower, count] : setup.Inventory)
        m_InventoryTowers.emplace(tower, static_cast<uint32_t>(count));
    for (const auto& [tower, count] : setup.TowerAmountLimits)
        m_LimitedTowers.emplace(tower, static_cast<uint32_t>(count));

    m_PowerTrackers.clear();
    CPowerFactory* powers = m_pGamePointers != nullptr ? m_pGamePointers->m_pPowerFactory : nullptr;
    if (powers != nullptr)
    {
        for (const std::string& name : m_Powers)
        {
            const uint64_t powerType = powers->StringToFlag(0, name);
            const SPowerInfo* info = powers->GetPowerInfo(powerType);
            if (info == nullptr)
                continue;
            const float start = info->HasInitialCooldown ? info->MaxCooldown * 0.5f : info->MaxCooldown;
            m_PowerTrackers.insert_or_assign(powerType, PowerUseTracker(powerType, info->Category, info->MinCooldown,
                                                                        info->MaxCooldown, start, 0, info->Count));
        }
    }
    BR_ASSERT(m_PowerTrackers.size() == m_Powers.size(), "Mismatched powers and trackers");
}

void CGameProfile::RecordGameStartTime()
{
    m_GameStartTime = REZodedudad_Redshift::GetTimeStamp();
}

void CGameProfile::Process(const SGameTime& time)
{
    for (auto& [type, tracker] : m_PowerTrackers)
        tracker.Update(time);
    if (m_bClockRunning)
        m_TimePlayed += static_cast<double>(time.fDeltaTime);
    if (m_GlobalPowerCooldown > 0.0f)
        m_GlobalPowerCooldown -= time.fDeltaTime;
}

void CGameProfile::AddMoney(double amount, eMoneySource source)
{
    m_Money += GetMoneyMult(source) * amount;
}

double CGameProfile::GetMoneyMult(eMoneySource source) const
{
    const auto found = m_MoneyMultipliers.find(static_cast<uint32_t>(source));
    double product = 1.0;
    if (found != m_MoneyMultipliers.end())
    {
        for (float factor : found->second)
            product *= static_cast<double>(factor);
    }
    return product;
}

void CGameProfile::RemoveMoney(double amount)
{
    if (amount > m_Money)
        m_Money = 0.0;
    else
        m_Money -= amount;
}

void CGameProfile::SetIncomeMultiplier(float multiplier)
{
    if (!(multiplier > 0.0f))
    {
        BR_ASSERT(false, "The income multiplier must be greater than zero.");
        return;
    }
    m_IncomeMultiplier = multiplier;
}

void CGameProfile::UpdateIncome(double change)
{
    m_Income += change;
    const CGameRules* rules = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameRules : nullptr;
    if (rules == nullptr)
        return;
    const SGameRulesInfo& info = rules->GetInfo();
    if (m_Income < info.MinGiveCashAmount)
        m_Income = info.MinGiveCashAmount;
    if (info.MaxGiveCashAmount > 0.0 && info.MaxGiveCashAmount < m_Income)
        m_Income = info.MaxGiveCashAmount;
}

void CGameProfile::AddMoneyMult(unsigned int sources, float multiplier)
{
    for (unsigned int bit = 0; bit < 32; ++bit)
    {
        if ((sources & (1u << bit)) != 0)
            m_MoneyMultipliers[1u << bit].push_back(multiplier);
    }
    CEventManager::SendEvent(m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr,
                             std::make_unique<CChangedMoneyMultEvent>());
}

void CGameProfile::RemoveMoneyMult(unsigned int sources, float multiplier)
{
    for (unsigned int bit = 0; bit < 32; ++bit)
    {
        if ((sources & (1u << bit)) == 0)
            continue;
        const auto found = m_MoneyMultipliers.find(1u << bit);
        if (found == m_MoneyMultipliers.end())
            continue;
        // One entry: two tasks with the same multiplier each take their own back.
        const auto entry = std::find(found->second.begin(), found->second.end(), multiplier);
        if (entry != found->second.end())
            found->second.erase(entry);
    }
    CEventManager::SendEvent(m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr,
                             std::make_unique<CChangedMoneyMultEvent>());
}

uint32_t CGameProfile::GetInventoryTowerCount(uint64_t type) const
{
    const auto found = m_InventoryTowers.find(type);
    return found != m_InventoryTowers.end() ? found->second : 0;
}

void CGameProfile::AddInventoryTower(uint64_t type, uint32_t count)
{
    m_InventoryTowers[type] += count;
}

bool CGameProfile::TryUseInventoryTower(uint64_t type)
{
    const auto found = m_InventoryTowers.find(type);
    if (found == m_InventoryTowers.end() || found->second == 0)
        return false;
    --found->second;
    return true;
}

bool CGameProfile::HasAnyAgents() const
{
    CTowerFactory* factory = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    if (factory == nullptr)
        return false;
    for (const auto& [type, count] : m_InventoryTowers)
    {
        if (count == 0)
            continue;
        const STowerInfo* info = factory->GetTowerInfo(type);
        if (info != nullptr && info->prototype != nullptr && info->prototype->m_bIsAgent)
            return true;
    }
    return false;
}

void CGameProfile::AddLimitedTower(uint64_t type, uint32_t count)
{
    m_LimitedTowers[type] += count;
}

void CGameProfile::UseLimitedTower(uint64_t type)
{
    const auto found = m_LimitedTowers.find(type);
    if (found != m_LimitedTowers.end() && found->second > 0)
        --found->second;
}

int CGameProfile::GetLimitedTowersRemaining(uint64_t type) const
{
    const auto found = m_LimitedTowers.find(type);
    return found != m_LimitedTowers.end() ? static_cast<int>(found->second) : -1;
}

bool CGameProfile::IsLimitedTower(uint64_t type) const
{
    return m_LimitedTowers.contains(type);
}

bool CGameProfile::IsTowerUpgradeUnlocked(uint64_t type, int32_t tier) const
{
    const CGameRules* rules = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameRules : nullptr;
    if (rules != nullptr && rules->GetInfo().SandboxGame == 1)
        return true;
    for (const auto& [tower, unlocked] : m_UnlockedUpgrades)
    {
        if (tower == type)
            return unlocked >= tier;
    }
    return false;
}

void CGameProfile::AddQuibRoundReducer(CBaseTower* tower)
{
    if (std::find(m_QuibRoundReducers.begin(), m_QuibRoundReducers.end(), tower) == m_QuibRoundReducers.end())
        m_QuibRoundReducers.push_back(tower);
}

void CGameProfile::RemoveQuibRoundReducer(CBaseTower* tower)
{
    std::erase(m_QuibRoundReducers, tower);
}

double CGameProfile::GetIncomeChangeUseTime(uint32_t id) const
{
    const auto found = m_IncomeChangeUseTimes.find(id);
    return found != m_IncomeChangeUseTimes.end() ? found->second : -9999999.0;
}

void CGameProfile::BuildSandboxPowerTracker(const std::vector<SPowerInfo*>& powers)
{
    m_PowerTrackers.clear();
    const CGameRules* rules = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameRules : nullptr;
    if (rules == nullptr || rules->GetInfo().SandboxGame != 1)
        return;
    for (const SPowerInfo* info : powers)
    {
        if (info == nullptr)
            continue;
        m_PowerTrackers.insert_or_assign(info->TypeName,
                                         PowerUseTracker(info->TypeName, info->Category, info->MinCooldown,
                                                         info->MaxCooldown, info->MaxCooldown, 0, info->Count));
    }
}

PowerUseTracker* CGameProfile::GetPowerUseTrackerForCategory(uint64_t category)
{
    for (auto& [type, tracker] : m_PowerTrackers)
    {
        if (tracker.Category() == category)
            return &tracker;
    }
    return nullptr;
}

SPowerInfo* CGameProfile::GetPowerInfoForCategory(uint64_t category) const
{
    CPowerFactory* powers = m_pGamePointers != nullptr ? m_pGamePointers->m_pPowerFactory : nullptr;
    if (powers == nullptr)
        return nullptr;
    SPowerInfo* match = nullptr;
    for (const std::string& name : m_Powers)
    {
        SPowerInfo* info = powers->GetPowerInfo(powers->StringToFlag(0, name));
        if (info != nullptr && info->Category == category)
            match = info; // the last match wins
    }
    return match;
}

uint64_t CGameProfile::GetPowerTypeForCategory(uint64_t category) const
{
    const SPowerInfo* info = GetPowerInfoForCategory(category);
    return info != nullptr ? info->TypeName : ~uint64_t{0};
}

void CGameProfile::SeedShuffle(uint32_t matchSeed, uint32_t side)
{
    // Each side starts its own sequence from the match's seed, so the two never deal alike.
    const uint64_t start = (static_cast<uint64_t>(matchSeed) + static_cast<uint64_t>(side) * 7919u) % kShuffleModulus;
    m_ShuffleState = start == 0 ? 1u : static_cast<uint32_t>(start);
}

uint32_t CGameProfile::DrawShuffle(uint32_t bound)
{
    m_ShuffleState = LehmerRandom::Next(m_ShuffleState);
    return bound == 0 ? 0 : m_ShuffleState % bound;
}

void CGameProfile::ShuffleDeck()
{
    // Fisher-Yates from the back, drawing from the side's own sequence.
    for (size_t i = m_Deck.size(); i > 1; --i)
    {
        const size_t j = DrawShuffle(static_cast<uint32_t>(i));
        std::swap(m_Deck[i - 1], m_Deck[j]);
    }
}

void CGameProfile::ChooseNextCard()
{
    if (m_Deck.empty())
    {
        m_Deck.swap(m_DiscardPile);
        m_DiscardPile.clear();
        ShuffleDeck();
    }
    if (m_pForcedCard != nullptr)
    {
        m_pNextCard = m_pForcedCard;
    }
    else if (!m_Deck.empty())
    {
        m_pNextCard = m_Deck.front();
        m_Deck.erase(m_Deck.begin());
    }
}

void CGameProfile::FillCardHand()
{
    for (const SBattleCardInfo*& slot : m_Hand)
    {
        if (slot != nullptr)
            continue;
        if (m_pNextCard == nullptr)
            ChooseNextCard();
        if (m_pNextCard == nullptr)
            return;
        slot = m_pNextCard;
        ChooseNextCard();
    }
}

void CGameProfile::DrawHandFromDeck(const std::vector<const SBattleCardInfo*>& cards, const SBattleCardInfo* forced,
                                    bool shuffle)
{
    if (shuffle)
        ShuffleDeck();
    m_Hand.fill(nullptr);
    for (size_t i = 0; i < cards.size() && i < m_Hand.size(); ++i)
        m_Hand[i] = cards[i];
    m_pNextCard = nullptr;
    if (m_Deck.size() >= 6)
    {
        ChooseNextCard();
        FillCardHand();
        m_pForcedCard = forced;
        if (forced != nullptr)
            m_pNextCard = forced;
        return;
    }
    LOG_ERROR("The deck holds %zu cards, fewer than 6: the hand takes them all", m_Deck.size());
    for (size_t i = 0; i < m_Deck.size() && i < m_Hand.size(); ++i)
        m_Hand[i] = m_Deck[i];
}

void CGameProfile::ReplaceHandCard(long slot)
{
    if (ProfileValidSlot(slot))
    {
        m_DiscardPile.push_back(m_Hand[static_cast<size_t>(slot)]);
        m_Hand[static_cast<size_t>(slot)] = m_pNextCard;
    }
    ChooseNextCard();
}

void CGameProfile::LockHandCard(long slot, double until)
{
    if (!ProfileValidSlot(slot))
        return;
    m_HandLocked[static_cast<size_t>(slot)] = true;
    m_HandLockTimes[static_cast<size_t>(slot)] = {m_TimePlayed, until};
}

void CGameProfile::UnlockHandCard(long slot)
{
    if (ProfileValidSlot(slot))
        m_HandLocked[static_cast<size_t>(slot)] = false;
}

bool CGameProfile::IsHandCardLocked(long slot) const
{
    return ProfileValidSlot(slot) && m_HandLocked[static_cast<size_t>(slot)];
}

bool CGameProfile::CanUnlockHandCard(long slot) const
{
    return ProfileValidSlot(slot) && m_TimePlayed >= m_HandLockTimes[static_cast<size_t>(slot)].second;
}

double CGameProfile::GetHandCardLockedTimeRemaining(long slot) const
{
    if (!ProfileValidSlot(slot))
        return 0.0;
    const auto [start, end] = m_HandLockTimes[static_cast<size_t>(slot)];
    const double remaining = end - m_TimePlayed;
    // A lock with no length (or not a number) has nothing left and divides by nothing.
    if (!(remaining > 0.0) || !(end - start > 0.0))
        return 0.0;
    return std::clamp(remaining / (end - start), 0.0, 1.0);
}

void CGameProfile::HandleEvent(CAddUITowerMultEvent* event, bool& /*handled*/)
{
    m_UITowerCostMultipliers.push_back(event->m_Factor);
}

void CGameProfile::HandleEvent(CRemoveUITowerMultEvent* event, bool& /*handled*/)
{
    // One entry only: two tasks of the same multiplier each take back their own.
    const auto found = std::find(m_UITowerCostMultipliers.begin(), m_UITowerCostMultipliers.end(), event->m_Factor);
    if (found != m_UITowerCostMultipliers.end())
        m_UITowerCostMultipliers.erase(found);
}
