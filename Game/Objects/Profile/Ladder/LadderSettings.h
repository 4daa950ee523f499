#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Game/Objects/Ladder/LadderSeasonData.h"

#include "Game/Settings/SettingsBlock.h"

class CGameSystemPointers;

namespace NLadder
{
// The ladder settings, from the server settings' block "ladderSettings", and the seasons built
// from the "keshb_ladderSeason" special events. Main thread only.
struct SSettings
{
    // Reads "ScoreMultiplier" and "ScoreMinimum"; true when either, or the block, changed. A multiplier of 0 or
    // less is refused: the screens divide by it.
    static bool ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* pointers);
    // Rebuilds the seasons from the special events and keeps the profile's current season in step
    // with the first active one; true when the seasons changed.
    static bool ProcessEvents(CGameSystemPointers* pointers);
    // Back to the defaults; tests call it.
    static void ResetToDefaults()
    {
        block.Clear();
        Seasons.clear();
        iScoreMultiplier = 10;
        iScoreMinimum = 1;
        bSettingsInitialised = false;
    }

    // The last block read, whole.
    static inline CSettingsBlock block;
    // What a won medallion is worth on the ladder's rating board.
    static inline int64_t iScoreMultiplier = 10;
    // The least ladder score that counts for a season reward.
    static inline int64_t iScoreMinimum = 1;
    // The seasons, in the special events' order.
    static inline std::vector<SSeasonData> Seasons;
    static inline bool bSettingsInitialised = false;
};

// The first season whose window holds the time (start included, end not); null for none.
const SSeasonData* GetActiveSeason(uint64_t now);
// The same at the server time now; null, logged, while no server time is known.
const SSeasonData* GetActiveSeason();
// Of the seasons that ended before the time, the one that ended last (the first among equals).
const SSeasonData* GetPreviousSeason(uint64_t now);
} // namespace NLadder
