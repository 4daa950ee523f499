#pragma once

#include <nlohmann/json_fwd.hpp>

#include "Game/Settings/SettingsBlock.h"

namespace NLeaderboard
{
// The leaderboard settings, from the server settings' block "leaderboard_settings". Main thread
// only.
struct SSettings
{
    // The last block read; the leaderboards read their values from it.
    static inline CSettingsBlock block;

    // Keeps the block; true when it differs from the one kept before.
    static bool ReadFromSKU(const nlohmann::json& object);
    // Forgets the block; tests call it.
    static void ResetToDefaults() { block.Clear(); }
};
} // namespace NLeaderboard
