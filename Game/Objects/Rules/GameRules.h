#pragma once

#include <cstdint>
#include <string>

#include "Game/Factories/GameRulesInfo.h"

// The rules of the current match for one side, built by value from the layered record of its
// game modes (it keeps its own copy).
class CBaseTower;
struct STowerInfo;

class CGameRules
{
public:
    // The defaults of a record built without a base.
    CGameRules();
    explicit CGameRules(const SGameRulesInfo& info);
    virtual ~CGameRules();
    CGameRules(const CGameRules&) = delete;
    CGameRules& operator=(const CGameRules&) = delete;

    const SGameRulesInfo& GetInfo() const { return m_Info; }
    SGameRulesInfo& GetInfo() { return m_Info; }

    // The level offset of the slot at the position of the type flag's highest set bit; 0 for 0.
    int8_t GetQuibLevelOffset(uint32_t typeFlag) const;
    // The factor on a quib type's initial health in a round: blimp-class types grow past the
    // difficulty round, then the type's own factor applies.
    float GetQuibInitialHealthModifier(unsigned int typeFlag, int round) const;
    // The rules' term added to a quib's speed multiplier in a round.
    float GetQuibSpeedModifier(int round) const;
    // The highest tier of a tower's path: the path limit, narrowed by its "LockedUpgrades" entry.
    int8_t GetMaxTowerPathUpgrade(const std::string& towerName, unsigned int path) const;
    // Whether one more tower fits the per-type and total limits.
    bool HasSpaceForTower(int countOfType, int totalCount) const;

    // --- Prices, for the side's current round ---
    // The price of a tower: the base cost by the price factors, through the tower's cost
    // modifiers (none for a null tower), to the nearest multiple of 5.
    uint32_t CalculateTowerBuyPrice(CBaseTower* tower, unsigned int baseCost, int round) const;
    // As the buy price, but the base price by the price factor is rounded to a whole first.
    uint32_t CalculateUpgradePrice(CBaseTower* tower, unsigned int basePrice, int round) const;
    // The share of what the tower cost in all that selling returns; the definition is not read.
    uint32_t CalculateTowerSellPrice(CBaseTower* tower, STowerInfo* info, int round) const;

    // Set by the in-game screen for its side at each reset: this side schedules the rounds.
    bool m_bRoundHost = false;
    // Lives below which the in-game screen's sudden-death rule ends the match.
    uint32_t m_SuddenDeathLives = 150;

private:
    // The price after the round factors, from the price before them.
    float ApplyRoundPrice(float price, int round) const;

    SGameRulesInfo m_Info;
};
