#include "Game/Objects/Rules/GameRules.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Objects/Towers/BaseTower.h"

namespace
{
// Types from this flag up are the blimp class.
constexpr unsigned int kFirstBlimpType = 4096;

// Rounds passed since the first one: the number of times the per-round price factor applies.
int RulesRoundsPast(int round)
{
    return round > 0 ? round - 1 : 0;
}

// The nearest multiple of 5, halves up.
uint32_t RulesRoundToFive(float price)
{
    // A negative factor in a mode file must not turn into a huge unsigned price.
    return static_cast<uint32_t>(std::max(0.0f, MATHS::roundf(price / 5.0f) * 5.0f));
}
} // namespace

CGameRules::CGameRules() : CGameRules(SGameRulesInfo()) {}

CGameRules::CGameRules(const SGameRulesInfo& info) : m_Info(info)
{
    // The modifier scales the starting income once, here.
    m_Info.GiveCashAmount *= m_Info.GiveCashAmountModifier;

    // Values that a later division or modulo would trip over are refused here, once.
    if (m_Info.ConsumeMostExpensiveTowerRounds == 0)
    {
        LOG_ERROR("Rules: \"ConsumeMostExpensiveTowerRounds\" of 0 refused, the rule is off");
        m_Info.ConsumeMostExpensiveTowerRounds = -1;
    }
    if (!(m_Info.GiveCashTimer > 0.0f))
    {
        LOG_ERROR("Rules: \"GiveCashTimer\" of %f refused, no regular income is paid", m_Info.GiveCashTimer);
        m_Info.GiveCashTimer = SGameRulesInfo().GiveCashTimer;
    }
}

CGameRules::~CGameRules() = default;

int8_t CGameRules::GetQuibLevelOffset(uint32_t typeFlag) const
{
    if (typeFlag == 0)
        return 0;
    const size_t slot = static_cast<size_t>(std::bit_width(typeFlag) - 1);
    return slot < m_Info.QuibLevelOffsets.size() ? m_Info.QuibLevelOffsets[slot] : 0;
}

float CGameRules::GetQuibInitialHealthModifier(unsigned int typeFlag, int round) const
{
    float factor = 1.0f;
    if (typeFlag >= kFirstBlimpType && round > m_Info.DifficultyDIVUHealthRound)
        factor = 1.0f + static_cast<float>(round - m_Info.DifficultyDIVUHealthRound) *
                            m_Info.DifficultyDIVUHealthIncreasePerRound;
    const auto own = m_Info.QuibInitialHealthModifier.find(typeFlag);
    if (own != m_Info.QuibInitialHealthModifier.end())
        factor *= own->second;
    return factor;
}

float CGameRules::GetQuibSpeedModifier(int round) const
{
    const float growth =
        1.0f + static_cast<float>(round - m_Info.DifficultyQuibSpeedRound) * m_Info.DifficultyQuibSpeedIncreasePerRound;
    return std::max(1.0f, growth) * m_Info.SpeedModifier;
}

int8_t CGameRules::GetMaxTowerPathUpgrade(const std::string& towerName, unsigned int path) const
{
    int8_t limit = -1;
    if (path == 0)
        limit = static_cast<int8_t>(m_Info.MaxUpgradePath1);
    else if (path == 1)
        limit = static_cast<int8_t>(m_Info.MaxUpgradePath2);
    const auto entry = m_Info.LockedUpgrades.find(towerName);
    if (entry == m_Info.LockedUpgrades.end() || path > 1)
        return limit;
    const int8_t locked = path == 0 ? entry->second.first : entry->second.second;
    return limit == -1 ? locked : std::min(limit, locked);
}

bool CGameRules::HasSpaceForTower(int countOfType, int totalCount) const
{
    if (m_Info.MaxNumberOfEachTower != -1 && countOfType >= m_Info.MaxNumberOfEachTower)
        return false;
    return m_Info.MaxNumberOfTotalTowers == -1 || totalCount < m_Info.MaxNumberOfTotalTowers;
}

float CGameRules::ApplyRoundPrice(float price, int round) const
{
    const int n = RulesRoundsPast(round);
    if (m_Info.CompoundRoundPrice)
    {
        for (int i = 0; i < n; ++i)
            price = m_Info.RoundPriceModifier * price + price;
        return price;
    }
    return static_cast<float>(n) * (price * m_Info.RoundPriceModifier) + price;
}

uint32_t CGameRules::CalculateTowerBuyPrice(CBaseTower* tower, unsigned int baseCost, int round) const
{
    float price = ApplyRoundPrice(m_Info.PriceModifier * static_cast<float>(baseCost), round);
    if (tower != nullptr)
        price = tower->m_ModifierStack.CalculateCost(price);
    return RulesRoundToFive(price);
}

uint32_t CGameRules::CalculateUpgradePrice(CBaseTower* tower, unsigned int basePrice, int round) const
{
    float price = ApplyRoundPrice(MATHS::roundf(m_Info.PriceModifier * static_cast<float>(basePrice)), round);
    if (tower != nullptr)
        price = tower->m_ModifierStack.CalculateCost(price);
    return RulesRoundToFive(price);
}

uint32_t CGameRules::CalculateTowerSellPrice(CBaseTower* tower, STowerInfo* /*info*/, int round) const
{
    if (tower == nullptr)
        return 0;
    float sell = m_Info.SellPriceModifier * static_cast<float>(tower->m_TotalSpend);
    const int n = RulesRoundsPast(round);
    if (m_Info.CompoundRoundSellPrice)
    {
        for (int i = 0; i < n; ++i)
            sell = sell + m_Info.RoundSellPriceModifier * sell;
    }
    else
    {
        sell = sell + (m_Info.RoundSellPriceModifier * sell) * static_cast<float>(n);
    }
    return static_cast<uint32_t>(std::max(0.0f, sell));
}
