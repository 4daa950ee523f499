#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"

#include "Game/Factories/TowerFactory.h"

uint32_t CTowersShopScreen::GetUpgradeBattleScoreCost(const STowerInfo* tower, unsigned int tier)
{
    if (tower == nullptr)
        return 0;
    const auto& costs = tower->upgradeGateways[0];
    const size_t entry = tier >= 3 ? tier - 1 : 0;
    return entry < costs.size() ? costs[entry].first : 0;
}
