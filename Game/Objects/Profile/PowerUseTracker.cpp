#include "Game/Objects/Profile/PowerUseTracker.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GameTime.h"

PowerUseTracker::PowerUseTracker(uint64_t type, uint64_t powerCategory, float minimum, float maximum,
                                 float startCooldownTime, int64_t usesSoFar, int64_t usesAllowed)
    : powerType(type), category(powerCategory), cooldownTime(startCooldownTime), cooldownMin(minimum),
      cooldownMax(maximum), uses(usesSoFar), maxUses(usesAllowed)
{
}

void PowerUseTracker::Use(bool count)
{
    if (count)
        ++uses;
    cooldownTime = 0.0f;
}

void PowerUseTracker::Reset()
{
    cooldownTime = cooldownMax;
    uses = 0;
}

void PowerUseTracker::Update(const SGameTime& time)
{
    if (cooldownTime < GetCooldownDuration())
        cooldownTime += time.fDeltaTime;
}

bool PowerUseTracker::IsReady() const
{
    return cooldownTime >= GetCooldownDuration();
}

float PowerUseTracker::GetCooldownDuration() const
{
    float reduction = 0.0f;
    for (const auto& [tower, seconds] : cooldownReducers)
        reduction += seconds;
    return std::max(cooldownMin, cooldownMax - reduction);
}

float PowerUseTracker::GetPercentComplete() const
{
    if (IsReady())
        return 1.0f;
    return std::clamp(cooldownTime / GetCooldownDuration(), 0.0f, 1.0f);
}

float PowerUseTracker::GetPercentCompleteWithMinTime(float a, float minTime) const
{
    const float duration = GetCooldownDuration();
    const float total = std::max(minTime, duration);
    float fill = total - a;
    if (duration > 0.0f && !(cooldownTime > fill))
        fill = cooldownTime;
    if (fill >= total || (duration <= 0.0f && fill <= 0.0f))
        return 1.0f;
    return std::clamp(fill / total, 0.0f, 1.0f);
}

void PowerUseTracker::AddCooldownReducer(CBaseTower* tower, float seconds)
{
    for (auto& entry : cooldownReducers)
    {
        if (entry.first == tower)
        {
            entry.second = seconds;
            return;
        }
    }
    cooldownReducers.emplace_back(tower, seconds);
}

void PowerUseTracker::RemoveCooldownReducer(CBaseTower* tower)
{
    std::erase_if(cooldownReducers, [tower](const auto& entry) { return entry.first == tower; });
}
