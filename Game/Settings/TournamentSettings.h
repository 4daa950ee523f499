#pragma once

#include <string>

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
    // Whether tournaments may be opened, and what the player is told when not ("enabled",
    // "disabled_title" and "disabled_message" of the block).
    static inline bool bEnabled = true;
    static inline std::string sTournamentsDisabledTitle = "TOURNAMENTS CLOSED";
    static inline std::string sTournamentsDisabledMessage = "Tournaments are closed for now. Please try again later!";

    // Forgets the block; tests call it.
    static void ResetToDefaults()
    {
        block.Clear();
        bEnabled = true;
        sTournamentsDisabledTitle = "TOURNAMENTS CLOSED";
        sTournamentsDisabledMessage = "Tournaments are closed for now. Please try again later!";
    }
};
} // namespace Tournament
