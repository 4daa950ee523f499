#pragma once

#include <cstdint>

// What the replay browser remembers across screens for the run of the program. Main thread only.
namespace Replays::Session
{
// Matches opened for watching in this run.
inline uint32_t uMatchesViewed = 0;
// The last opened replay failed to download.
inline bool s_bLastMatchViewFailed = false;

// Forgets both; tests call it.
inline void ResetForTests()
{
    uMatchesViewed = 0;
    s_bLastMatchViewFailed = false;
}
} // namespace Replays::Session
