#pragma once

#include <array>

#include "Framework/NewFramework/BaseApplication/GameTime.h"

class CChangeSimulationSpeedEvent;
class CMatchContext;
class CStopSpectatingEvent;

// The playback of recorded and watched streams in a match: the clock a ghost's recording is
// released by, the catch-up rule that keeps a live watched match close behind its streams, the
// spectator's own speed, and the view a long enough watch counts. It steps the match's sides
// through the screen it belongs to.
class CMatchSpectating
{
public:
    // What the catch-up rule of a live watched match decides from, and what it decides.
    struct SSpectatePace
    {
        float playbackTime = 0.0f;
        float frameDelta = 0.0f;
        float candidateAdvance = 0.0f; // frame delta x playback speed x watch speed, at most 1 s
        bool gameEndKnown = false;
        float gameEndTime = 0.0f;
        float latest = 0.0f; // the older of the two streams' newest message times
        bool disconnectPending = false;
        float nextDisconnect = 0.0f;
        bool resumePending = false;
        float nextResume = 0.0f;
        bool bothConnected = true;
        bool catchingUp = false;
    };
    struct SSpectateStep
    {
        float speed = 1.0f;
        float advance = 0.0f;
        bool jumpToGameEnd = false; // the playback moves to the game's end and the match resumes
        bool catchingUp = false;
        bool sendCatchingUp = false;
        bool sendCaughtUp = false;
    };

    explicit CMatchSpectating(CMatchContext& match);

    // --- Per frame ---
    // A ghost match keeps the recording in time with the match.
    void ProcessGhost(const SGameTime& time);
    // Both sides remote: the playback follows the streams at the catch-up pace.
    void Process(const SGameTime& time);
    static SSpectateStep PaceSpectating(const SSpectatePace& pace);

    // --- The spectator ---
    // The spectator HUD's speed steps and pause.
    void ChangeSpeed(const CChangeSimulationSpeedEvent& event);
    // The watched match ended or the spectator left.
    void Stop(const CStopSpectatingEvent& event);
    // Matchmaking, both players' bank counters and the tournament count the view.
    void AddView();

    // --- Queries ---
    float GetPlaybackTime() const { return m_PlaybackTime; }
    float GetPlaybackSpeed() const { return m_PlaybackSpeed; }
    bool IsCatchingUp() const { return m_bCatchingUp; }
    bool IsViewCounted() const { return m_bViewCounted; }
    bool IsGameEndKnown() const { return m_bGameEndKnown; }
    void SetSpectateSpeed(float speed) { m_SpectateSpeed = speed; }
    float GetSpectateSpeed() const { return m_SpectateSpeed; }

private:
    // Moves the playback on, and with it the resume countdown of a paused match.
    void AdvancePlayback(float advance);

    CMatchContext& m_Match;
    // The time already played and the pace it is played at.
    float m_PlaybackTime = 0.0f;
    float m_PlaybackSpeed = 1.0f;
    bool m_bCatchingUp = false;
    bool m_bGameEndKnown = false;
    float m_GameEndTime = 0.0f;
    std::array<float, 2> m_SideAccumulators{0.0f, 0.0f};
    float m_WatchTime = 0.0f;
    bool m_bViewCounted = false;
    float m_SpectateSpeed = 1.0f;
};
