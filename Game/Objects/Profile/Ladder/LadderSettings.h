#pragma once

#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "Game/Objects/Ladder/LadderSeasonData.h"

#include "Game/Settings/SettingsBlock.h"

class CGameSystemPointers;

namespace NLadder
{
// The ladder settings, from the server settings' block "ladderSettings". Main thread only.
struct SSettings
{
    // The last block read; the ladder reads its seasons and values from it.
    static inline CSettingsBlock block;

    // Keeps the block; true when it differs from the one kept before.
    static bool ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* pointers);
    // Brings the ladder's seasons up to date with the live events; true when they changed. No
    // season is built from the events yet, so nothing changes.
    static bool ProcessEvents(CGameSystemPointers* pointers);
    // Forgets the block and the season; tests call it.
    static void ResetToDefaults()
    {
        block.Clear();
        activeSeason.reset();
        iScoreMultiplier = 1;
    }

    // What a won medallion is worth on the ladder's rating board.
    static inline int32_t iScoreMultiplier = 1;
    // The season running now, set as the seasons are brought up to date; none until then.
    static inline std::optional<SSeasonData> activeSeason;
};

// The season running now, or null when none is.
const SSeasonData* GetActiveSeason();
} // namespace NLadder
