#pragma once

#include <cstdint>

#include "Game/Objects/Spectate/SearchFilter.h"

// What the replay browser remembers across screens for the run of the program. Main thread only.
namespace Replays::Session
{
// The browser's last category and filter, to reopen it after a watched match.
inline eReplayCategory s_eReplayCategory = eReplayCategory_Live;
inline eReplayFilter s_eReplayFilter = eReplayFilter_Any;
// Matches opened for watching in this run.
inline uint32_t uMatchesViewed = 0;
// The last opened replay failed to download.
inline bool s_bLastMatchViewFailed = false;

// Forgets both; tests call it.
inline void ResetForTests()
{
    s_eReplayCategory = eReplayCategory_Live;
    s_eReplayFilter = eReplayFilter_Any;
    uMatchesViewed = 0;
    s_bLastMatchViewFailed = false;
}
} // namespace Replays::Session
