#pragma once

#include <nlohmann/json_fwd.hpp>

#include "Game/Settings/SettingsBlock.h"

class CGameSystemPointers;

namespace Tournament
{
// The tuning of tournaments, from the server settings' block "tournament_settings". Main thread only.
struct Settings
{
    // The last block read; the feature reads its values from it.
    static inline CSettingsBlock block;

    // Keeps the block; true when it differs from the one kept before.
    static bool ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* pointers);
    // Forgets the block; tests call it.
    static void ResetToDefaults() { block.Clear(); }
};
} // namespace Tournament
