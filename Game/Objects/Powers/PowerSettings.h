#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "Game/Settings/SettingsBlock.h"

class CGameSystemPointers;

namespace Powers
{
// Power settings from the server settings' block "powers_settings". Main thread only.
struct Settings
{
    // Bonus-experience advertisement rewards a fresh profile holds.
    static inline int xp_ad_inventory_max = 0;
    // The time from which that stock refreshes.
    static inline uint64_t xp_ad_inventory_refresh_epoch = 0;
    // The last block read; the powers read their other values from it.
    static inline CSettingsBlock block;

    // Keeps the block and reads the two values above when present (a mistyped one is logged and
    // ignored); true when the block differs from the one kept before.
    static bool ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* pointers);
    // The start values again; tests call it.
    static void ResetToDefaults()
    {
        xp_ad_inventory_max = 0;
        xp_ad_inventory_refresh_epoch = 0;
        block.Clear();
    }
};
} // namespace Powers
