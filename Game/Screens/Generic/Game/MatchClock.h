#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"

class CMatchContext;

// The match's time: whether it has started and is paused, the pace its steps run at, the resume
// countdown after a disconnection, the time since the first stepped frame, when it started by the
// server's and the local clock, and the host's reports of its length to matchmaking at the
// server's thresholds.
class CMatchClock
{
public:
    static constexpr int kSideCount = 2;

    // The match settings the server may change.
    struct SMatchSettings
    {
        std::vector<float> durationThresholds;
        float waitTimerResetThreshold = 30.0f;
    };

    // Reads the server's settings, with their defaults where they are missing.
    explicit CMatchClock(CMatchContext& match);

    // The server's match settings, with their defaults where a value is missing or unreadable.
    static SMatchSettings ReadMatchSettings(const nlohmann::json& settings);
    const SMatchSettings& GetSettings() const { return m_Settings; }

    // The match is open: the local clock of its start, until its first round's start moves it.
    void MarkOpened();
    // The first round's timer, the practice and defence tips, the start times and the ads.
    void Start();
    bool HasStarted() const { return m_bStarted; }
    // Both sides stop stepping and the music goes quiet; the HUD's blocking overlay goes on resume.
    void Pause();
    void Resume();
    bool IsPaused() const { return m_Paused[0] || m_Paused[1]; }

    // The time since the first stepped frame.
    void MarkFrame(const SGameTime& time);
    // A running resume countdown counts the frame down; at its end the match resumes.
    void ProcessResumeCountdown(float delta);
    // The host reports the match's length at each of the server's thresholds.
    void ProcessDurationReports(float delta);
    // The match record keeps the length in whole milliseconds of game time.
    void ReportDuration() const;

    void SetProcessMultiplier(float multiplier) { m_ProcessMultiplier = multiplier; }
    float GetProcessMultiplier() const { return m_ProcessMultiplier; }
    // Negative when no countdown runs; the HUD shows it through its address while it runs.
    float& ResumeCountdown() { return m_ResumeCountdown; }
    float GetResumeCountdown() const { return m_ResumeCountdown; }
    // The server's clock when the match started, when known.
    int64_t GetStartServerTimeMs() const { return m_StartServerTimeMs; }
    int64_t GetStartLocalTimeMs() const { return m_StartLocalTimeMs; }

private:
    CMatchContext& m_Match;
    SMatchSettings m_Settings;
    float m_ProcessMultiplier = 1.0f;
    double m_FirstStepTime = 0.0;
    float m_ElapsedSinceFirstStep = 0.0f;
    float m_ResumeCountdown = -1.0f;
    bool m_bStarted = false;
    std::array<bool, kSideCount> m_Paused{false, false};
    size_t m_NextThreshold = 0;
    float m_DurationTimer = 0.0f;
    int64_t m_StartServerTimeMs = 0;
    int64_t m_StartLocalTimeMs = 0;
};
