#include "Game/Match/MatchStatistics.h"

#include <string>

#include "Game/Data/BankData.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/TowerFactory.h"

namespace
{
// The tower types the statistics count: from "RodoDiridi" to "CobraRazevi".
constexpr uint64_t kFirstCountedTowerType = 2;
constexpr uint64_t kLastCountedTowerType = 0x400000;
} // namespace

void CMatchStatistics::CountTower(uint64_t towerType)
{
    if (towerType >= kFirstCountedTowerType && towerType <= kLastCountedTowerType)
        ++m_TowersByType[towerType];
}

void CMatchStatistics::AddToBank(CBankData& bank, const CQuibFactory* quibs, const CTowerFactory* towers) const
{
    int64_t pops = 0;
    for (const auto& [type, count] : m_PopsByQuibType)
    {
        const std::string name =
            quibs != nullptr ? quibs->FlagToString(CQuibFactory::eCategory_QuibType, type) : std::to_string(type);
        bank.AddGlobalValue("POPS_TYPE_" + name, count);
        pops += count;
    }
    bank.AddGlobalValue("POPS", pops);
    int64_t built = 0;
    for (const auto& [type, count] : m_TowersByType)
    {
        const std::string name =
            towers != nullptr ? towers->FlagToString(CTowerFactory::eCategory_TowerType, type) : std::to_string(type);
        bank.AddGlobalValue("TOWERS_TYPE_" + name, count);
        built += count;
    }
    bank.AddGlobalValue("TOWERS", built);
    bank.AddGlobalValue("BOOSTS_TOWER", m_TowerBoostsFired);
    bank.AddGlobalValue("BOOSTS_QUIB", m_QuibBoostsFired);
}
