#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Game/Settings/SettingsBlock.h"

class CGameSystemPointers;

// The values that tune replays and watching. Each has its default; the server settings' block
// "replay_settings" may change them. Main thread only; readers use the values directly.
namespace Replays::Settings
{
// The replay feature is offered: its menu entries and the browser.
inline bool bFrontendEnabled = false;
// The tournament browser's live list includes open tournaments.
inline bool bShowOpenTournamentsInLMO = true;
// Records one browser search asks for.
inline uint32_t uReplayLimit = 100;
// The oldest record (milliseconds) of the live, trending and popular categories and of every
// other search; a replay card expires this long after its creation.
inline uint64_t uMaxAgeLiveMS = 1800000;
inline uint64_t uMaxAgeTrendingMS = 86400000;
inline uint64_t uMaxAgePopularMS = 604800000;
inline uint64_t uMaxAgeDefaultMS = 2419200000;
// The shortest running and finished matches searches find.
inline uint64_t uMinLiveDurationMS = 60000;
inline uint64_t uMinReplayDurationMS = 60000;
// The prestige bound of the "Prestige" filter.
inline int64_t iMinPrestige = 1000;
// The shortest running and finished matches under the "Long" filter.
inline uint64_t uMinLongLiveDurationMS = 480000;
inline uint64_t uMinLongReplayDurationMS = 480000;
// Seconds between two like or unlike messages of the spectator HUD.
inline float fLikeCooldown = 10.0f;
// An advertisement before every n-th watched match.
inline uint64_t uNumWatchesPerAd = 2;
// The video-recording option is offered where the platform can record.
inline bool bReplayKitEnabled = false;
// Sharing a watch address: the text shared with it, the address's start (the match id follows)
// and the share popup's three roads.
inline std::string sSharingText;
inline std::string sSharingURIBase = "lumo://watch/";
inline bool bSharingToSelectEnabled = false;
inline bool bSharingToClanEnabled = false;
inline bool bSharingToCopyEnabled = false;
// Matchmaking versions whose records can be watched.
inline std::vector<std::string> compatibleMatchmakingVersions;
// The replays-reset notice: title, text (no notice while empty) and the feature it marks seen.
inline std::string sLMOResetTitle;
inline constexpr const char* kDefaultLMOResetDescription =
    "Due to the changes introduced in the latest version of Kesh Vornix, replays created in earlier versions can "
    "no longer be viewed. We apologise for any inconvenience this may cause.";
inline std::string sLMOResetDescription = kDefaultLMOResetDescription;
inline std::string sLMOResetManualFeature;
// Live watching: the playback runs at full speed while it is more than this far (seconds) behind
// where it wants to be, and slows in proportion to the lead once the lead is at most the slow
// threshold.
inline float fFastThreshold = 5.0f;
inline float fSlowThreshold = 1.0f;
// The share of the remaining lead a frame takes when it would otherwise run past it.
inline float fStallFraction = 0.5f;
// How far the playback stays behind the newest message, and once the match has ended.
inline float fSpectateLeadTime = 5.0f;
inline float fGameEndLeadTime = 25.0f;
// The catching-up notice shows only beyond the fast threshold times this.
inline float fCatchingUpFudge = 1.3f;
// The fastest pace (a multiple of real time), and the most the playback moves in one frame.
inline float fMaxSpeed = 20.0f;
inline float fMaxDT = 0.25f;
// Watching this long (seconds) counts a view of the match; the server cannot change it.
inline float fMinSpectateTimeForView = 30.0f;
// Set once a block was read to its end without error.
inline bool bSettingsInitialised = false;

// The last block given, kept whole as the other owners keep theirs.
inline CSettingsBlock block;

// Reads the block's values in their order; a key that is missing leaves its value. A value of the
// wrong kind stops the reading there (logged): the keys before it keep their new values. True when
// a value changed.
bool ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* pointers);
// Every value back to its default and the block forgotten; tests call it.
void ResetToDefaults();
} // namespace Replays::Settings
