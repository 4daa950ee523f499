#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "Game/Objects/Powers/PowerXPGain.h"
#include "Game/Settings/SettingsBlock.h"

class CGameSystemPointers;

namespace Powers
{
// The tuning of power experience, from the server settings' block "powers_settings". Process-wide
// values, main thread only.
struct Settings
{
    static inline SPowerXPGain universal_xp_gain{5, 1, 5};
    static inline SPowerXPGain track_xp_gain{25, 1, 10};
    static inline SPowerXPGain tower_xp_gain{25, 1, 10};
    static inline SPowerXPGain quib_xp_gain{25, 1, 10};
    // Not read from the settings.
    static inline SPowerXPGain sabotage_xp_gain{25, 1, 10};
    static inline SPowerXPGain economy_xp_gain{25, 1, 10};
    // Growth of unlock prices with each power of the same tier already unlocked.
    static inline float xp_unlock_increase = 0.0f;
    static inline float xp_unlock_multiplier = 0.0f;
    // The bonus-experience advertisement offer.
    static inline bool xp_ad_enabled = true;
    static inline float xp_ad_multiplier = 0.5f;
    static inline int32_t xp_ad_inventory_max = 5;
    static inline int32_t xp_ad_inventory_refresh_count = 5;
    static inline uint64_t xp_ad_inventory_refresh_epoch = 1568764800000ull; // ms since 1970
    static inline uint64_t xp_ad_inventory_refresh_interval = 86400000ull;   // ms, never 0
    static inline int32_t xp_ad_declines_before_hide = 1;
    static inline int32_t xp_ad_show_after_games = 3;
    static inline uint64_t xp_ad_show_after_ms = 86400000ull;
    static inline bool xp_ad_show_after_games_and_time = false;
    // Set once a whole settings object was read without error.
    static inline bool bSettingsInitialised = false;
    // The last block read, as the server settings keep every owner's block.
    static inline CSettingsBlock block;

    // Reads the values the object names (the others keep theirs); true when any value changed. A
    // value of the wrong type stops the reading there (logged); what was read before it stays.
    static bool ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* pointers);
    // The gain of a tree category (Track to Economy); any other raises an assertion and gives the
    // universal gain.
    static SPowerXPGain GetPowerXPGainForCategory(uint64_t category);
    // The start values again; tests call it.
    static void ResetToDefaults();
};
} // namespace Powers
