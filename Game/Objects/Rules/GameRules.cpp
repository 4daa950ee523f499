#include "Game/Objects/Rules/GameRules.h"

#include <algorithm>
#include <bit>

namespace
{
// Types from this flag up are the blimp class.
constexpr unsigned int kFirstBlimpType = 4096;
} // namespace

CGameRules::CGameRules() : CGameRules(SGameRulesInfo()) {}

CGameRules::CGameRules(const SGameRulesInfo& info) : m_Info(info)
{
    // The modifier scales the starting income once, here.
    m_Info.GiveCashAmount *= m_Info.GiveCashAmountModifier;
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
