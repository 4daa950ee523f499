#pragma once

#include <cstdint>
#include <string>

#include "Game/Objects/Replays/SearchFilter.h"

// What the replay browser remembers across screens for the run of the program. Main thread only.
namespace Replays::Session
{
// The browser's last category and filter, to reopen it after a watched match.
inline eReplayCategory s_eReplayCategory = eReplayCategory_Live;
inline eReplayFilter s_eReplayFilter = eReplayFilter_Any;
// The browser's searched player (never shown), its search box text, the name shown for the
// searched player, and whether that player's replays are sorted by likes.
inline std::string s_sHiddenSearchID;
inline std::string s_sReplaySearch;
inline std::string s_sReplayFakeSearch;
inline bool s_bUserSearchSortByLikes = true;
// Matches opened for watching in this run.
inline uint32_t uMatchesViewed = 0;
// The last opened replay failed to download.
inline bool s_bLastMatchViewFailed = false;

// Forgets everything; tests call it.
inline void ResetForTests()
{
    s_eReplayCategory = eReplayCategory_Live;
    s_eReplayFilter = eReplayFilter_Any;
    uMatchesViewed = 0;
    s_bLastMatchViewFailed = false;
    s_sHiddenSearchID.clear();
    s_sReplaySearch.clear();
    s_sReplayFakeSearch.clear();
    s_bUserSearchSortByLikes = true;
}
} // namespace Replays::Session
