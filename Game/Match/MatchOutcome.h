#pragma once

#include <cstdint>
#include <string>

// The local side's result of a match: settled once (the first of won or lost holds), finalised
// once the rewards are paid, and the live defeat that waits for the relay's confirmation before
// it becomes final. It also keeps what the end screen shows: the return screen and the rewards.
class CMatchOutcome
{
public:
    // How long a live defeat waits for the relay to confirm its "PD" (seconds of frame time)
    // before the match ends with the result it knows.
    static constexpr float kDefeatConfirmDeadline = 5.0f;
    // How long the opponent's lives may stand at none without its "PD" before the win is claimed
    // from the relay (seconds of frame time): its own "PD" normally comes within one trip.
    static constexpr float kWinClaimGrace = 3.0f;

    // --- The result ---
    // Settles the outcome once: false (logged) when it was already settled.
    bool Settle(bool won);
    bool IsSettled() const { return m_bSettled; }
    bool HasWon() const { return m_bWon; }
    // The rewards record the result they were paid for.
    void SetWon(bool won) { m_bWon = won; }
    void Finalise() { m_bFinalised = true; }
    bool IsFinalised() const { return m_bFinalised; }
    void SetWonOutright(bool outright) { m_bWonOutright = outright; }
    bool IsWonOutright() const { return m_bWonOutright; }

    // --- A live defeat ---
    // The defeat is announced; it waits for the relay's answer for the deadline.
    void StartDefeatWait(int reason);
    // Counts the wait down; true once when it runs out.
    bool ProcessDefeatWait(float delta);
    void EndDefeatWait() { m_DefeatDeadline = -1.0f; }
    bool IsDefeatPending() const { return m_DefeatDeadline >= 0.0f; }
    int GetPendingDefeatReason() const { return m_PendingDefeatReason; }
    // The relay decided the match the other way while our defeat waited: the defeat is
    // unsettled so the win can be. False when nothing waited or the result is final.
    bool OverturnPendingDefeat();

    // --- A win the opponent does not concede ---
    // Counts the time the opponent's lives have stood at none; true once, when the claim is due.
    // Lives that come back start the count again.
    bool ProcessWinClaimWait(bool opponentOutOfLives, float delta);

    // --- What the end shows ---
    void SetReturnScreen(const std::string& screen) { m_sReturnScreen = screen; }
    const std::string& GetReturnScreen() const { return m_sReturnScreen; }
    // Counted for the settle-once rule: the finalising handlers pay once a match.
    void CountRewardPaid() { ++m_RewardsPaid; }
    uint32_t GetRewardsPaid() const { return m_RewardsPaid; }
    void SetMedallionsEarned(uint64_t medallions) { m_MedallionsEarned = medallions; }
    uint64_t GetMedallionsEarned() const { return m_MedallionsEarned; }
    void SetKeysEarned(uint32_t keys) { m_KeysEarned = keys; }
    uint32_t GetKeysEarned() const { return m_KeysEarned; }

private:
    bool m_bSettled = false;
    bool m_bWon = false;
    bool m_bFinalised = false;
    bool m_bWonOutright = false;
    float m_DefeatDeadline = -1.0f; // seconds left for the relay's "PD" answer; -1 while none waits
    int m_PendingDefeatReason = 0;
    float m_OpponentOutOfLivesFor = 0.0f; // seconds the opponent's lives have stood at none
    bool m_bWinClaimed = false;
    std::string m_sReturnScreen;
    uint32_t m_RewardsPaid = 0;
    uint64_t m_MedallionsEarned = 0;
    uint32_t m_KeysEarned = 0;
};
