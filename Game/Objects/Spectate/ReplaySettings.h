#pragma once

// The values that tune watching and replays. Each has its default; the server's
// "replay_settings" block may change them. Main thread only.
namespace Replays::Settings
{
// Live watching: the playback runs at full speed while it is this far (seconds) behind where it
// wants to be, and slows in proportion to the lead once the lead is at most the slow threshold.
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
// Watching this long (seconds) counts a view of the match.
inline float fMinSpectateTimeForView = 30.0f;
} // namespace Replays::Settings
