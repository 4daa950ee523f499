#pragma once

class CGameSystemPointers;
struct SGameTime;

// Holds the rounds of one side; the bag steps and empties it. So far only the round number, which
// stays at 0.
class CRoundManager
{
public:
    CRoundManager() = default;
    virtual ~CRoundManager();
    CRoundManager(const CRoundManager&) = delete;
    CRoundManager& operator=(const CRoundManager&) = delete;

    void SetGameSystemPointers(CGameSystemPointers* pointers);
    void Clear();
    void Process(const SGameTime& time);

    int GetCurrentRound() const { return m_CurrentRound; }
    // Set when a round starts, cleared when it ends.
    bool IsRoundInProgress() const { return m_bRoundInProgress; }
    // Seconds the current round lasts.
    float GetRoundDuration() const { return m_RoundDuration; }
    // Drops a spawn modifier that ran out from the queued sent waves; no waves are queued yet.
    void RemoveModifier(int /*id*/) {}

    CGameSystemPointers* m_pGamePointers = nullptr;
    int m_CurrentRound = 0;
    bool m_bRoundInProgress = false;
    float m_RoundDuration = 0.0f;
};
