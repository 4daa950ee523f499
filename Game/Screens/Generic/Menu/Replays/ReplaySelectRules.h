#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Game/Objects/Replays/SearchFilter.h"

// The rules the replay browser and the spectate wait screen decide by, kept apart from their
// scene trees. Main thread only; they read the replay settings and the session memory.
namespace Replays
{
// What a category and a filter of the browser search for, besides the search text.
struct SBrowserSearch
{
    eReplayCategory category = eReplayCategory_NULL;
    eReplayFilter filter = eReplayFilter_NULL;
    std::vector<std::string> followedPlayers; // Followed: the profile's followed player ids
    std::string userID;                       // MyReplays: the signed-in user's id
    std::string hiddenSearchID;               // UserSearch: the searched player's id
    bool sortByLikes = true;                  // UserSearch: by likes rather than by date
};

// Rewrites every field of the filter but its search text for the category and filter, and
// remembers both in the session memory.
void UpdateSearchFilter(CSearchFilter& filter, const SBrowserSearch& search);
// The filter the filter button moves to: Any, Prestige, Assault, Long and Any again.
eReplayFilter NextReplayFilter(eReplayFilter filter);
// Empty cells after the cards, so that the last row scrolls clear of the bottom shade: one row of
// two once there are more than two cards.
size_t ReplayListFillerCount(size_t cards);

// Whether an advertisement comes before the next watched match: forced ads on, every n-th view
// of the run (n the settings' watches per ad; 0 means never), and not right after a failed view.
bool IsWatchAdDue(bool forcedAds);

// The alert and the analytics reason of a refused spectate.
struct SSpectateRefusal
{
    const char* title;
    const char* text;
    const char* reason;
};
SSpectateRefusal SpectateRefusalFor(bool matchFinished, bool matchFull);

// The wait for an advertisement before a match opens. The open goes on when the ad ends or
// will not show, and at the latest after kAdWaitSeconds, so a missing end signal never leaves
// the player stuck; it runs at most once, and a new wait replaces an earlier one.
class CWatchAdWait
{
public:
    static constexpr float kAdWaitSeconds = 60.0f;

    void Start(std::function<void()> open);
    // The ad ended or will not show.
    void AdFinished();
    // Frame time; past the deadline the open goes on without the ad.
    void Process(float frameTime);
    bool IsWaiting() const { return static_cast<bool>(m_Open); }

private:
    void Finish();

    std::function<void()> m_Open;
    float m_fWaited = 0.0f;
};
} // namespace Replays
