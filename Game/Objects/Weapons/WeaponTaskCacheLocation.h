#pragma once

#include <cstdint>

// Which cached definition tree a task came from: the weapon's two task-upgrade counts, the
// tower type, the weapon type and the tower's weapon slot (-1 when not set).
struct SWeaponTaskCacheLocation
{
    uint32_t taskUpgradeCounts[2] = {0, 0};
    uint64_t towerType = 0;
    uint32_t weaponType = 0;
    int32_t slotIndex = -1;

    bool operator==(const SWeaponTaskCacheLocation&) const = default;
};
