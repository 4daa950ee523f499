#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Game/Settings/SettingsBlock.h"

class CGameSystemPointers;

namespace Analytics
{
// The game's own analytics switches, from the server settings' block "analytics_settings": which
// rounds of a match report "roundStarted" and "roundTimeCheck". Main thread only.
struct Settings
{
    // Rounds numbered below this send "roundStarted"; 0 or less turns it off.
    static inline int32_t iRoundStartedEventCutoff = 16;
    // Rounds at which a live match sends "roundTimeCheck", in the order given.
    static inline std::vector<int32_t> vTimeCheckRounds;
    // Set after the first read that completed.
    static inline bool bSettingsInitialised = false;

    // The last block read.
    static inline CSettingsBlock block;

    // Applies "round_started_event_cutoff" and "round_time_check"; true when either changed. A
    // value of the wrong kind is logged and stops the reading there.
    static bool ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* pointers);
    // Back to the defaults; tests call it.
    static void ResetToDefaults();

    // Whether a round starting with this number sends "roundStarted".
    static bool SendsRoundStarted(int32_t round) { return round < iRoundStartedEventCutoff; }
    // A match's copy of the time-check rounds: true, and the entry taken, when the side's current
    // round is the first entry.
    static bool TakeTimeCheckRound(std::vector<int32_t>& rounds, int32_t round);
};
} // namespace Analytics
