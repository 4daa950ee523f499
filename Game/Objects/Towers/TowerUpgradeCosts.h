#pragma once

#include <cstdint>

class CPlayerProfileV1;
struct STowerInfo;

// What unlocking a tower's tier costs, read from the definition's upgrade costs: tiers 1 and 2
// share the first entry, tier t from 3 on reads entry t - 1. The shop, the card screens and the
// profile ask the same figures.
namespace TowerUpgradeCosts
{
// The battle score a tier requires; 0 without an entry.
uint32_t BattleScore(const STowerInfo* tower, unsigned int tier);
// The medallion price of a tier, from the same entry; 0 without an entry.
uint32_t Medallions(const STowerInfo* tower, unsigned int tier);
// The medallions that own tiers 1 to the tier of the tower, counting only the tiers still
// locked (tier 2 costs nothing on its own; tiers outside 1 to 4 add nothing).
int MedallionsToUnlockUpTo(const STowerInfo& tower, uint64_t towerType, int tier, const CPlayerProfileV1& profile);
} // namespace TowerUpgradeCosts
