#pragma once

#include <cstdint>

struct STowerInfo;

// The tower shop. So far only its price rule, which the profile's card lock state reads.
class CTowersShopScreen
{
public:
    // The battle score a tower's upgrade tier requires: tiers 1 and 2 share the first entry of the
    // definition's upgrade costs, tier t from 3 on reads entry t - 1. 0 without an entry.
    static uint32_t GetUpgradeBattleScoreCost(const STowerInfo* tower, unsigned int tier);
};
