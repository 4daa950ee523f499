#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/Factories/BaseFactory.h"
#include "Game/Objects/Waves/WaveInfo.h"
#include "Game/Utilities/FlagStringConvertor.h"

class CRound;

// One round of a round definition file.
struct SRoundInfo
{
    bool IsDefined = false; // false for a gap the file's round indexes left
    std::string Hint;
    std::vector<SWaveInfo> Waves;
};

// The round definition files of the game modes (a list of rounds by index each), the rounds
// built from them, and the freeplay rounds generated past them. The generator is the minimal
// standard one (48271, 2^31 - 1), so two clients seeded alike build the same freeplay rounds.
class CRoundFactory : public CBaseFactory<std::vector<SRoundInfo>, CRound>, public CFlagStringConvertor
{
public:
    static constexpr uint32_t kFirstFreeplayRound = 43;
    // The waves of the first freeplay round; each fifth round past it has one more.
    static constexpr uint32_t kFirstFreeplayWaves = 3;

    explicit CRoundFactory(std::shared_ptr<tFactoryData> data = nullptr);

    // Parses a round definition file; errors end the reading, keeping the rounds before them.
    std::vector<SRoundInfo>* Create(const JSONObject& object) override;
    // The round at m_CurrentRound of the list; null when the list does not define it.
    CRound* Instantiate(std::vector<SRoundInfo>* rounds) override;
    // A generated round for m_CurrentRound (rounds below the first freeplay round count as it).
    CRound* ConstructFreeplayRound();
    // The same two into a round object that served an earlier round, emptied first, so that a
    // match reuses one round object. False, the round untouched, when the named file's list
    // does not define the round.
    bool BuildRound(const std::string& name, CRound& round);
    void BuildFreeplayRound(CRound& round);
    // Puts the generator into the state that drew value.
    void Seed(uint32_t value);
    // Applies the side's rules to a wave: level offset, forced camouflage, no regrowth.
    void ModifyWave(SWaveInfo& wave);

    uint32_t m_CurrentRound = 0;
    uint32_t m_RandomState = 1; // in 1 ... 2147483646
    uint32_t m_Seed = 0;        // the last drawn value, shared to synchronise generators

private:
    // The list's round at m_CurrentRound, or null when it defines none.
    const SRoundInfo* FindRoundInfo(const std::vector<SRoundInfo>* rounds) const;
    // Empties the round and gives it the definition's hint and waves.
    void FillRound(const SRoundInfo& info, CRound& round) const;
    uint32_t Draw();
    uint32_t GenerateQuibType(uint32_t level);
    uint32_t GetQuibCount(uint32_t level, uint32_t type);
    float GenerateInterval(uint32_t level, uint32_t type) const;
    // T and G of the side's rules (1 without rules).
    void GetSpawnFactors(float& timeMul, float& gapMul) const;
    // Count times the type's RBE.
    unsigned int WaveRBE(const SWaveInfo& wave) const;
};
