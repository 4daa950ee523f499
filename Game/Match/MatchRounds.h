#pragma once

#include <cstdint>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"

class CMatchContext;
class CRoundEndedEvent;
class CRoundStartedEvent;

// The rounds of a match: the timers that start them, the host's announcements of the next round
// to the opponent with the freeplay seed, the towers' shared re-seeding, both sides' reports of a
// finished round, the bank's fetches and the rounds' analytics. It starts rounds on the sides of
// the screen it belongs to.
class CMatchRounds
{
public:
    // A pending round start.
    struct SRoundTimer
    {
        float delay = 0.0f;
        float elapsed = 0.0f;
        int round = 0;
    };

    explicit CMatchRounds(CMatchContext& match) : m_Match(match) {}

    void StartRound();
    // Appends the timer unless a timer for the same round ends sooner.
    static void AddTimer(std::vector<SRoundTimer>& timers, const SRoundTimer& timer);
    void AddTimer(const SRoundTimer& timer) { AddTimer(m_RoundTimers, timer); }
    // The match's first round, whatever other timers hold.
    void AddFirstTimer(const SRoundTimer& timer) { m_RoundTimers.push_back(timer); }
    void UpdateRoundStartTimer(const SGameTime& step);
    void ReSeedTowers(unsigned unused);
    void StartSandboxRound(int round);
    const std::vector<SRoundTimer>& GetRoundTimers() const { return m_RoundTimers; }
    void AnnounceNextRound(float delay);
    void AnnounceNextRound(float delay, bool reseed);
    static uint32_t NextTowerSeed(uint32_t& state);
    // The local side finished its round; the host brings the next one forward.
    void HandleEvent(CRoundEndedEvent* event, bool& handled);
    // A ghost match's target round, and sudden death armed.
    void HandleEvent(CRoundStartedEvent* event, bool& handled);
    // The opponent reported the round its side is on as finished.
    void HandleOpponentRoundComplete(int round);

private:
    CMatchContext& m_Match;
    std::vector<SRoundTimer> m_RoundTimers;
    bool m_bLocalRoundComplete = false;
    bool m_bOpponentRoundComplete = false;
};
