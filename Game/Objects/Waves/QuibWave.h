#pragma once

#include <cstdint>
#include <vector>

#include "Game/Objects/Waves/WaveInfo.h"

class CGameSystemPointers;
struct SBattleCardInfo;
struct SGameTime;

// A temporary change of a wave's spawn interval.
struct SWaveModifier
{
    float intervalMultiplier = 1.0f;
    float timeLeft = 0.0f; // seconds
    int32_t key = 0;       // the modifier's source, for removal

    bool operator==(const SWaveModifier&) const = default;
};

// A wave of quibs to spawn: after StartTime seconds, Count quibs at a spacing of Duration /
// Count, into the side's quib manager. The copied wave's Count counts the quibs still to spawn.
class CQuibWave
{
public:
    CQuibWave(const unsigned& id, const SWaveInfo& info, CGameSystemPointers* pointers, const SBattleCardInfo* card);
    // An idle wave of no quibs, kept for a round to restart.
    CQuibWave() = default;
    virtual ~CQuibWave();
    CQuibWave(const CQuibWave&) = delete;
    CQuibWave& operator=(const CQuibWave&) = delete;

    // Makes the wave anew for another round, as the constructor makes it; its modifiers go, the
    // room they took stays.
    void Restart(const unsigned& id, const SWaveInfo& info, CGameSystemPointers* pointers, const SBattleCardInfo* card);
    // One step: at most one quib spawns.
    void Process(const SGameTime& time);
    // Spawns one quib, when any is left to spawn.
    void SpawnQuib();
    void AddModifier(const SWaveModifier& modifier) { m_Modifiers.push_back(modifier); }
    // Drops the first modifier of the key.
    void RemoveModifier(int key);

    const SWaveInfo& GetInfo() const { return m_Info; }
    unsigned GetId() const { return m_Id; }
    // Quibs still to spawn.
    uint32_t GetRemaining() const { return m_Info.Count; }
    float GetInterval() const { return m_Interval; }
    float GetTimer() const { return m_Timer; }
    const SBattleCardInfo* GetCard() const { return m_pCard; }
    const std::vector<SWaveModifier>& GetModifiers() const { return m_Modifiers; }

private:
    CGameSystemPointers* m_pGamePointers = nullptr;
    SWaveInfo m_Info;
    unsigned m_Id = 0;
    float m_Interval = 0.0f;
    float m_Timer = 0.0f;
    const SBattleCardInfo* m_pCard = nullptr;
    std::vector<SWaveModifier> m_Modifiers;
};
