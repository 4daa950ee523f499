#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQuibWave;
struct SGameTime;

// One round: its waves with their RBE, and its hint.
class CRound
{
public:
    CRound();
    virtual ~CRound();
    CRound(const CRound&) = delete;
    CRound& operator=(const CRound&) = delete;

    // Takes the wave; its RBE adds to the round's. A null wave is ignored.
    void AddWave(std::unique_ptr<CQuibWave> wave, unsigned int rbe);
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
    uint32_t m_RBE = 0;
};
