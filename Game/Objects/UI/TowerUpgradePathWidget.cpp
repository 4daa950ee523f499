#include "Game/Objects/UI/TowerUpgradePathWidget.h"

#include <algorithm>

#include "Game/Factories/TowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"

unsigned int CTowerUpgradePathWidget::PriceOfNextTier(const CGameSystemPointers* pointers, CBaseTower* tower,
                                                      STowerInfo* info, unsigned int path)
{
    // 1. Nothing to price.
    if (tower == nullptr || info == nullptr || path > 1 || pointers == nullptr)
        return 0;
    // 2. Past the last tier.
    const uint32_t level = tower->m_UpgradeLevels[path];
    if (level >= info->upgradePrices[path].size())
        return 0;
    // 3. The rules' price for the side's round.
    const CGameRules* rules = pointers->m_pGameRules;
    const CGameProfile* profile = pointers->m_pGameProfile;
    if (rules == nullptr)
        return 0;
    const auto base = static_cast<unsigned int>(std::max(0, info->upgradePrices[path][level]));
    return rules->CalculateUpgradePrice(tower, base, profile != nullptr ? profile->m_CurrentRound : 0);
}
