#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Replays
{
// The replay browser's categories. The user search lies behind the count: it is no category one
// browses to.
enum eReplayCategory : int32_t
{
    eReplayCategory_NULL = 0,
    eReplayCategory_Live = 1,
    eReplayCategory_Trending = 2,
    eReplayCategory_Popular = 3,
    eReplayCategory_Followed = 4,
    eReplayCategory_MyReplays = 5,
    eReplayCategory_COUNT = 6,
    eReplayCategory_UserSearch = 7,
};
inline constexpr const char* sReplayCategory[] = {"NULL",     "Live",      "Trending", "Popular",
                                                  "Followed", "MyReplays", "COUNT",    "UserSearch"};

// The replay browser's filters.
enum eReplayFilter : int32_t
{
    eReplayFilter_NULL = 0,
    eReplayFilter_Any = 1,
    eReplayFilter_Prestige = 2,
    eReplayFilter_Assault = 3,
    eReplayFilter_Long = 4,
    eReplayFilter_COUNT = 5,
};
inline constexpr const char* sReplayFilter[] = {"NULL", "Any", "Prestige", "Assault", "Long", "COUNT"};

// What one search of the match index asks for; the replay manager turns it into the query text.
class CSearchFilter
{
public:
    std::vector<std::string> matchmakingVersions; // accepted metadata matchmaking versions
    std::vector<std::string> existingFields;      // record fields that must be present
    std::string state;                            // required record state
    std::string gameModeString;                   // required game mode string of the metadata
    std::string searchText;                       // a player's name, or a match id of 7 characters
    std::vector<std::string> players;             // player ids of which one must have played
    uint64_t maxAgeMS = 0;                        // 0: the default maximum age of the settings
    uint64_t minLiveDurationMS = 0;               // running matches; 0: no bound
    uint64_t minReplayDurationMS = 0;             // finished matches; 0: no bound
    int64_t prestigeBound = -1;                   // from 0: both players' prestige below it
    bool includeOpenTournaments = false;          // false: only records without an open tournament
    std::string sortField;                        // empty: no sort option
    bool sortDescending = true;
};
} // namespace Replays
