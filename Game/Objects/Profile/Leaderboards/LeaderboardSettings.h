#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Game/Settings/SettingsBlock.h"

namespace NLeaderboard
{
// The leaderboard settings, from the server settings' block "leaderboard_settings". Main thread
// only.
struct SSettings
{
    // Reads the keys the block holds; true when a value changed. A key of the wrong kind keeps
    // its value, and a display format without exactly one "%s" is refused.
    static bool ReadFromSKU(const nlohmann::json& object);
    // Back to the defaults; tests call it.
    static void ResetToDefaults();

    // The least score that counts on a weekly board.
    static inline uint64_t uiLeaderboardMinimumScore = 1;
    static inline std::string sDisplayFormatDefault = "Ends in %s";
    static inline std::string sDisplayFormatDelayed = "Starts in %s";
    static inline std::string sDisplayFormatDelayedScreen = "Leaderboard starts in %s";
    static inline std::string sDisplayFormatDefaultShort = "Ends: %s";
    static inline std::string sDisplayFormatDelayedShort = "Starts: %s";
    // The current weekly board's id, its week left for the service to fill.
    static inline std::string sTemplateID = "WeeklyMedallions:{{EPOCH_WEEK}}";
    // How long into each week the boards open (ms); the server gives hours.
    static inline uint64_t uiCompetitionStartDelay = 0;
    // The same id as the client writes it for a known week.
    static inline std::string sTemplateIDClient = "WeeklyMedallions:%i";
    static inline uint64_t uiCompetitionDuration = 604800000ull;
    static inline int32_t iTopScoreNum = 100;
    static inline bool bSettingsInitialised = false;

    // The last block read, whole.
    static inline CSettingsBlock block;
};

// True when the text is a format for one string: exactly one "%s" and no other conversion
// ("%%" is a plain percent sign).
bool IsSingleStringFormat(const std::string& format);
// The least score that counts on a weekly board.
uint64_t GetMinimumScoreForLeaderboard();
} // namespace NLeaderboard
