#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGameSystemPointers;
class CQuibWave;
struct SGameTime;
struct SWaveInfo;

// One round: its waves with their RBE, and its hint. A round object serves one round after
// another: emptied, it keeps its waves' objects for the next round's, so a match's round start
// allocates nothing once it has met its largest round.
class CRound
{
public:
    CRound();
    virtual ~CRound();
    CRound(const CRound&) = delete;
    CRound& operator=(const CRound&) = delete;

    // Takes the wave; its RBE adds to the round's. A null wave is ignored.
    void AddWave(std::unique_ptr<CQuibWave> wave, unsigned int rbe);
    // A wave of the info, made in a kept wave object when there is one; its RBE adds to the round's.
    void AddWave(const SWaveInfo& info, CGameSystemPointers* pointers, unsigned int rbe);
    // No waves, no hint, no RBE, as a new round; the waves' objects are kept for AddWave.
    void Reset();
    // Makes wave objects until the round holds or keeps count of them, and room to move them
    // between its lists: a round of that many waves then allocates none.
    void KeepWaves(size_t count);
    // Steps every wave, in the order added.
    void Process(const SGameTime& time);
    // No wave has quibs left to spawn (true without waves).
    bool HasFinishedSpawning() const;

    const std::vector<std::unique_ptr<CQuibWave>>& GetWaves() const { return m_Waves; }
    uint32_t GetRBE() const { return m_RBE; }
    // Seconds until the last wave's last quib; 0 without waves.
    float GetDuration() const;

    std::string m_Hint;

private:
    std::vector<std::unique_ptr<CQuibWave>> m_Waves;
    std::vector<std::unique_ptr<CQuibWave>> m_SpareWaves; // from earlier rounds, for AddWave to restart
    uint32_t m_RBE = 0;
};
