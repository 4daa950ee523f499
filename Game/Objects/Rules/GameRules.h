#pragma once

#include <cstdint>
#include <string>

#include "Game/Factories/GameRulesInfo.h"

// The rules of the current match for one side, built by value from the layered record of its
// game modes (it keeps its own copy).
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

private:
    SGameRulesInfo m_Info;
};
