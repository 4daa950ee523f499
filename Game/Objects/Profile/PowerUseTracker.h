#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class CBaseTower;
struct SGameTime;

// The cooldown and uses of one power in a match. Towers may shorten the cooldown while they stand.
class PowerUseTracker
{
public:
    PowerUseTracker() = default;
    PowerUseTracker(uint64_t type, uint64_t category, float cooldownMin, float cooldownMax, float startCooldownTime,
                    int64_t uses, int64_t maxUses);

    // Starts the cooldown again; a counted use also spends one of the uses.
    void Use(bool count);
    // Ready again, with no uses spent.
    void Reset();
    // Runs the cooldown on while it is not complete.
    void Update(const SGameTime& time);
    // The cooldown is complete (uses are not looked at here).
    bool IsReady() const;

    void SetCooldown(float seconds) { cooldownTime = seconds; }
    void SetUses(int64_t count) { uses = count; }
    float GetCooldownTime() const { return cooldownTime; }
    uint64_t Type() const { return powerType; }
    uint64_t Category() const { return category; }
    int64_t RemainingUses() const { return maxUses - uses; }

    // The full cooldown less every reducer, never below the minimum.
    float GetCooldownDuration() const;
    // How far the cooldown has run, 0 to 1.
    float GetPercentComplete() const;
    // The fill of a display that takes at least minTime, a seconds into it.
    float GetPercentCompleteWithMinTime(float a, float minTime) const;

    // One reducer per tower: a second call replaces the tower's amount.
    void AddCooldownReducer(CBaseTower* tower, float seconds);
    void RemoveCooldownReducer(CBaseTower* tower);

    uint64_t powerType = 0;
    uint64_t category = 0;
    float cooldownTime = 0.0f; // seconds since the last use, up to the cooldown's duration
    float cooldownMin = 0.0f;
    float cooldownMax = 0.0f;
    int64_t uses = 0;
    int64_t maxUses = 0;
    std::vector<std::pair<CBaseTower*, float>> cooldownReducers;
};
