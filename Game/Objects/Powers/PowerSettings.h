#pragma once

#include <cstdint>

namespace Powers
{
// Power settings from the server settings; their owner fills them in.
struct Settings
{
    // Bonus-experience advertisement rewards a fresh profile holds.
    static inline int xp_ad_inventory_max = 0;
    // The time from which that stock refreshes.
    static inline uint64_t xp_ad_inventory_refresh_epoch = 0;
};
} // namespace Powers
