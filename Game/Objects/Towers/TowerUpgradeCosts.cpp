#include "Game/Objects/Towers/TowerUpgradeCosts.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "Game/Factories/TowerFactory.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

namespace
{
const std::pair<uint32_t, uint32_t>* CostEntry(const STowerInfo* tower, unsigned int tier)
{
    if (tower == nullptr)
        return nullptr;
    const auto& costs = tower->upgradeGateways[0];
    const size_t entry = tier >= 3 ? tier - 1 : 0;
    return entry < costs.size() ? &costs[entry] : nullptr;
}
} // namespace

uint32_t TowerUpgradeCosts::BattleScore(const STowerInfo* tower, unsigned int tier)
{
    const auto* entry = CostEntry(tower, tier);
    return entry != nullptr ? entry->first : 0;
}

uint32_t TowerUpgradeCosts::Medallions(const STowerInfo* tower, unsigned int tier)
{
    const auto* entry = CostEntry(tower, tier);
    return entry != nullptr ? entry->second : 0;
}

int TowerUpgradeCosts::MedallionsToUnlockUpTo(const STowerInfo& tower, uint64_t towerType, int tier,
                                              const CPlayerProfileV1& profile)
{
    // 1. The prices of tiers 1 to 4; tiers 1 and 2 are one purchase at the first price.
    const std::array<int, 5> price = {0, static_cast<int>(Medallions(&tower, 1)), 0,
                                      static_cast<int>(Medallions(&tower, 3)), static_cast<int>(Medallions(&tower, 4))};
    // 2. Nothing to buy.
    if (tier <= 0)
        return 0;
    // 3. The locked tiers up to the tier; there is no tier above 4.
    int total = 0;
    for (int t = 1; t <= std::min(tier, 4); ++t)
    {
        if (profile.IsTowerUpgradeLocked(towerType, static_cast<uint32_t>(t)))
            total += price[static_cast<size_t>(t)];
    }
    return total;
}
