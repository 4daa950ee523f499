#pragma once

#include <cstdint>
#include <string>

#include "Game/Objects/Weapons/QuibTargetingFilter.h"
#include "Game/Objects/Weapons/QuibWaveTargetingFilter.h"

// A timed rule that changes the quibs a side spawns and the waves it sends. Copied by value.
struct SQuibSpawnModifier
{
    // The values of the affects flags.
    static constexpr uint32_t kAffectsNatural = 2;
    static constexpr uint32_t kAffectsSent = 4;

    int32_t persists = -1; // spawned quibs it may still change; -1 without limit
    float duration = 0.0f; // full duration in seconds
    float remainingTime = 0.0f;
    uint32_t affects = 0;
    bool affectsChildren = false; // its effects last through pops
    CQuibTargetingFilter quibFilter;
    CQuibWaveTargetingFilter waveFilter;
    float quibCostMultiplier = 1.0f;
    float camoCostMultiplier = 1.0f;
    float regrowCostMultiplier = 1.0f;
    float intervalMultiplier = 1.0f;
    float incomeNegativeMultiplier = 1.0f;
    float incomePositiveMultiplier = 1.0f;
    float speedMultiplier = 1.0f;
    float healthMultiplier = 1.0f;
    int32_t upgradeCount = 0;
    uint32_t upgradeMaximum = 0x4000; // ZEZU
    std::string particleEffect;
    std::string compoundEffect;    // "{type}" stands for the quib's type name
    std::string bonusHealthEffect; // the same
    int32_t id = -1;
};
