#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGameSystemPointers;
class CQuibWave;
class CRound;
class IEvent;
struct SBattleCardInfo;
struct SGameTime;
struct SQuibSetInfo;
struct SQuibSpawnModifier;
struct SWaveInfo;

// The rounds of one side: it owns the current round and the queues of waves that players send,
// starts and announces rounds, and steps the round and the front wave of each queue. The side
// decides when a round is over. One round object serves the whole match, so that a round start
// allocates nothing in a steady game. Main thread only.
class CRoundManager
{
public:
    CRoundManager();
    virtual ~CRoundManager();
    CRoundManager(const CRoundManager&) = delete;
    CRoundManager& operator=(const CRoundManager&) = delete;

    void SetGameSystemPointers(CGameSystemPointers* pointers);
    // One fixed step: the round, then the front wave of each queue.
    void Process(const SGameTime& time);

    // --- Rounds ---
    // Builds round n from the first file of the hierarchy that defines it, else a freeplay
    // round; a negative n does nothing.
    void StartRound(const int& n);
    void StartNextRound() { StartRound(m_CurrentRound + 1); }
    // The round number without a new round (at the reset of a game).
    void SetCurrentRound(int n);
    // The next round request reads the round files again.
    void StartGame(bool unused);
    // Ends the round (its object stays for the next) and deletes every queued wave.
    void Clear();
    void AddRoundHierarchy(std::string name);
    void ClearRoundHierarchy() { m_RoundHierarchy.clear(); }
    void SetSpawnQuibs(bool spawn) { m_bSpawnQuibs = spawn; }

    // --- Questions about the round ---
    int GetCurrentRound() const { return m_CurrentRound; }
    bool IsRoundActive() const { return m_bRoundActive; }
    bool IsRoundInProgress() const { return m_bRoundActive; }
    void SetRoundActive(bool active) { m_bRoundActive = active; }
    uint32_t GetRoundRBE() const { return m_RoundRBE; }
    float GetRoundDuration() const { return m_RoundDuration; }
    // The round in play; null before the first round and after Clear.
    CRound* GetRound() const { return m_bHasRound ? m_pRound.get() : nullptr; }
    const std::vector<std::string>& GetRoundHierarchy() const { return m_RoundHierarchy; }
    bool HasRoundFinishedSpawning() const;
    std::string GetRoundHint() const;
    uint32_t CalculateRBE() const;
    float CalculateDuration() const;

    // --- Sent waves ---
    // The send queue holds as many waves as the rules allow (the self-send queue does not count).
    bool IsQuibSendQueueFull() const;
    // Queues a wave of a send set; notify tells the opponent.
    void SendQuibWave(const unsigned& id, SQuibSetInfo* set, bool regrow, bool camo, bool notify, bool toSelf);
    // Queues the wave of a card that sends one.
    void SendQuibWave(unsigned id, const SBattleCardInfo& card, bool notify, bool toSelf);
    // Removes the first wave of the send queue with the id.
    void RemoveQuibWave(const unsigned& id, bool notify);
    using tWaveQueue = std::vector<std::unique_ptr<CQuibWave>>;
    const tWaveQueue& GetSendQueue() const { return m_SendQueue; }
    const tWaveQueue& GetSelfSendQueue() const { return m_SelfSendQueue; }
    // A new spawn modifier reaches the waves already queued.
    void ApplyModifierToWaves(SQuibSpawnModifier& modifier);
    // A spawn modifier that ran out leaves the queued waves.
    void RemoveModifier(int id);

    CGameSystemPointers* m_pGamePointers = nullptr;
    int m_CurrentRound = 0;

private:
    // Makes the wave, gives it the side's spawn modifiers for sent quibs and queues it.
    CQuibWave* QueueWave(unsigned id, const SWaveInfo& info, const SBattleCardInfo* card, bool toSelf);
    // Steps the front wave; true when it finished and was removed.
    bool ProcessQueue(tWaveQueue& queue, const SGameTime& time);
    void SendQueueChanged();
    // Sends an event made in place to the side's listeners, when it has an event manager.
    void Announce(IEvent& event) const;

    std::unique_ptr<CRound> m_pRound; // made by the first round start, then reused
    bool m_bHasRound = false;         // whether m_pRound holds the round in play
    std::vector<std::string> m_RoundHierarchy;
    uint32_t m_RoundRBE = 0;
    float m_RoundDuration = 0.0f;
    bool m_bRoundActive = false;
    bool m_bSpawnQuibs = true;
    tWaveQueue m_SendQueue;
    tWaveQueue m_SelfSendQueue;
};
