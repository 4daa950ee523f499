#include "Game/Factories/RoundFactory.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Game/Factories/BaseFactoryImpl.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Objects/Rounds/Round.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Utilities/LehmerRandom.h"
#include "Game/Utilities/ProcessClock.h"

template class CBaseFactory<std::vector<SRoundInfo>, CRound>;

namespace
{
constexpr uint32_t kRoundModulus = 2147483647u;
constexpr uint32_t kRoundRed = 2;
constexpr uint32_t kRoundRainbow = 1024;
constexpr uint32_t kRoundCeramic = 2048;
constexpr uint32_t kRoundDIVU = 4096;
constexpr uint32_t kRoundZUD = 8192;
constexpr uint32_t kRoundZEZU = 16384;

// A wave the spawner cannot space: no quibs, or a negative spread.
bool RoundWaveIsUsable(const SWaveInfo& wave)
{
    return wave.Count != 0 && wave.Duration >= 0.0f && wave.StartTime >= 0.0f;
}
} // namespace

CRoundFactory::CRoundFactory(std::shared_ptr<tFactoryData> data) : CBaseFactory(std::move(data))
{
    m_Path = "Assets/JSON/GameModeDefinitions/";
    // The seed of a side's own freeplay until the host's seed arrives.
    m_Seed = ProcessClock::Read();
    Seed(m_Seed);
}

void CRoundFactory::GetSpawnFactors(float& timeMul, float& gapMul) const
{
    timeMul = 1.0f;
    gapMul = 1.0f;
    if (m_pGameSystemPointers != nullptr && m_pGameSystemPointers->m_pGameRules != nullptr)
    {
        timeMul = m_pGameSystemPointers->m_pGameRules->GetInfo().QuibSpawnTimeMul;
        gapMul = m_pGameSystemPointers->m_pGameRules->GetInfo().QuibSpawnGapMul;
    }
}

unsigned int CRoundFactory::WaveRBE(const SWaveInfo& wave) const
{
    CQuibFactory* quibs = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pQuibFactory : nullptr;
    const SQuibInfo* quib = quibs != nullptr && wave.Type != 0 ? quibs->GetQuibInfo(wave.Type) : nullptr;
    return quib != nullptr ? wave.Count * quib->RBE : 0;
}

std::vector<SRoundInfo>* CRoundFactory::Create(const JSONObject& object)
{
    // The spawn factors of the rules in force now; the cached list is not scaled again.
    float timeMul = 1.0f;
    float gapMul = 1.0f;
    GetSpawnFactors(timeMul, gapMul);
    const float spread = gapMul * timeMul;
    CQuibFactory* quibs = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pQuibFactory : nullptr;

    // The rounds, if any.
    auto* list = new std::vector<SRoundInfo>();
    const auto rounds = object.find("Rounds");
    if (rounds == object.end() || !rounds->second.is_array())
        return list;

    try
    {
        JSON_PropertyReader roundReader;
        roundReader.m_pArray = &rounds->second.get_ref<const JSONArray&>();
        for (int r = 0; r < static_cast<int>(roundReader.m_pArray->size()); ++r)
        {
            // One round and its waves.
            JSONObject roundObject;
            roundReader.Read(roundObject, r);
            m_Reader.Unload();
            m_Reader.m_pObject = &roundObject;
            int index = -1;
            m_Reader.ReadIfExists(index, "Round");
            SRoundInfo round;
            round.IsDefined = true;
            m_Reader.Read(round.Hint, "Hint");
            JSONArray waves;
            m_Reader.Read(waves, "Waves");
            JSON_PropertyReader waveReader;
            waveReader.m_pArray = &waves;
            for (int w = 0; w < static_cast<int>(waves.size()); ++w)
            {
                JSONObject waveObject;
                waveReader.Read(waveObject, w);
                m_Reader.m_pObject = &waveObject;
                SWaveInfo wave;
                std::string quibName;
                m_Reader.Read(quibName, "Quib");
                wave.Type = quibs != nullptr ? static_cast<uint32_t>(quibs->StringToFlag(0, quibName)) : 0;
                m_Reader.Read(wave.IsCamo, "IsCamo");
                m_Reader.Read(wave.IsRegen, "IsRegen");
                m_Reader.Read(wave.Count, "Count");
                m_Reader.Read(wave.StartTime, "StartTime");
                m_Reader.Read(wave.Duration, "Duration");
                ModifyWave(wave);
                wave.StartTime *= timeMul;
                // A duration not above 0.1 s (or not a number) becomes 0.1 s.
                wave.Duration = (wave.Duration > 0.1f ? wave.Duration : 0.1f) * spread;
                if (!RoundWaveIsUsable(wave))
                {
                    LOG_ERROR("Round %d wave %d refused: %u quibs starting at %f over %f seconds", index, w, wave.Count,
                              static_cast<double>(wave.StartTime), static_cast<double>(wave.Duration));
                    continue;
                }
                round.Waves.push_back(wave);
            }

            // Placed at its index, or appended.
            if (index < 0)
            {
                list->push_back(std::move(round));
                continue;
            }
            const size_t at = static_cast<size_t>(index);
            if (list->size() < at + 1)
                list->resize(at + 1);
            (*list)[at] = std::move(round);
        }
    }
    catch (const JSON_PropertyException& error)
    {
        // The rounds before the error stay.
        LOG_ERROR("%s", error.what());
    }
    m_Reader.Unload();
    return list;
}

const SRoundInfo* CRoundFactory::FindRoundInfo(const std::vector<SRoundInfo>* rounds) const
{
    if (rounds == nullptr || m_CurrentRound >= rounds->size() || !(*rounds)[m_CurrentRound].IsDefined)
        return nullptr;
    return &(*rounds)[m_CurrentRound];
}

void CRoundFactory::FillRound(const SRoundInfo& info, CRound& round) const
{
    round.Reset();
    round.m_Hint = info.Hint;
    for (const SWaveInfo& wave : info.Waves)
        round.AddWave(wave, m_pGameSystemPointers, WaveRBE(wave));
}

CRound* CRoundFactory::Instantiate(std::vector<SRoundInfo>* rounds)
{
    if (rounds == nullptr)
    {
        LOG_ERROR("Instantiate received NULL pointer");
        return nullptr;
    }
    const SRoundInfo* info = FindRoundInfo(rounds);
    if (info == nullptr)
        return nullptr;
    auto* round = new CRound();
    FillRound(*info, *round);
    return round;
}

bool CRoundFactory::BuildRound(const std::string& name, CRound& round)
{
    // The cached list by reference first: GetInfo takes its name by value, a copy a round start
    // need not make once the match's lists were read.
    std::shared_ptr<std::vector<SRoundInfo>> cached = FindCached(name);
    const SRoundInfo* info = FindRoundInfo(cached != nullptr ? cached.get() : GetInfo(name));
    if (info == nullptr)
        return false;
    FillRound(*info, round);
    return true;
}

void CRoundFactory::Seed(uint32_t value)
{
    m_RandomState = value % kRoundModulus;
    if (m_RandomState == 0)
        m_RandomState = 1;
}

uint32_t CRoundFactory::Draw()
{
    m_RandomState = LehmerRandom::Next(m_RandomState);
    m_Seed = m_RandomState;
    return m_RandomState;
}

void CRoundFactory::ModifyWave(SWaveInfo& wave)
{
    const CGameRules* rules = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pGameRules : nullptr;
    if (rules == nullptr)
        return;

    // 1-2. Level offset: one kind stronger or weaker per step, between Red and ZEZU.
    int offset = wave.Type != 0 ? rules->GetQuibLevelOffset(wave.Type) : 0;
    while (offset != 0)
    {
        if (offset > 0)
        {
            if (wave.Type >= kRoundZEZU)
            {
                wave.Type = kRoundZEZU;
                break;
            }
            wave.Type <<= 1;
            --offset;
        }
        else
        {
            if (wave.Type <= kRoundRed)
            {
                wave.Type = kRoundRed;
                break;
            }
            wave.Type >>= 1;
            ++offset;
        }
    }

    // Forced camouflage.
    if ((wave.Type & rules->GetInfo().QuibsForcedCamo) != 0)
        wave.IsCamo = true;
    // No regrowth.
    if (rules->GetInfo().DisableRegenQuibs)
        wave.IsRegen = false;
}

uint32_t CRoundFactory::GenerateQuibType(uint32_t level)
{
    const uint32_t p = Draw() % 100;
    const float x = static_cast<float>(level);
    const auto weight = [x](float zero, float factor)
    {
        const int w = static_cast<int>((zero - x) * factor);
        return w < 0 ? 0 : w;
    };
    const int w1 = weight(11.0f, 2.27272f);
    const int w2 = weight(15.0f, 1.66666f);
    const int w3 = weight(30.0f, 0.83333f);
    const int w4 = weight(45.0f, 0.55555f);
    const int chance = static_cast<int>(p);
    if (chance < w1)
        return kRoundRainbow;
    if (chance < w1 + w2)
        return kRoundCeramic;
    if (chance < w1 + w2 + w3)
        return kRoundDIVU;
    if (chance < w1 + w2 + w3 + w4)
        return kRoundZUD;
    return kRoundZEZU;
}

uint32_t CRoundFactory::GetQuibCount(uint32_t level, uint32_t type)
{
    switch (type)
    {
    case kRoundRainbow:
        return 4 * level + 40;
    case kRoundCeramic:
        return 3 * level + 20;
    case kRoundDIVU:
        return (Draw() & 3) + 3;
    case kRoundZUD:
        return (Draw() & 1) + 1;
    default:
        return 1;
    }
}

float CRoundFactory::GenerateInterval(uint32_t level, uint32_t type) const
{
    const double l = static_cast<double>(level);
    switch (type)
    {
    case kRoundRainbow:
        return static_cast<float>(0.15 - 0.02 * l);
    case kRoundCeramic:
        return static_cast<float>(0.3 - 0.02 * l);
    case kRoundDIVU:
        return static_cast<float>(1.3 - 0.01 * l);
    case kRoundZUD:
        return static_cast<float>(5.0 - 0.02 * l);
    default:
        return 0.8f;
    }
}

CRound* CRoundFactory::ConstructFreeplayRound()
{
    auto* round = new CRound();
    BuildFreeplayRound(*round);
    return round;
}

void CRoundFactory::BuildFreeplayRound(CRound& round)
{
    // The level; a round below the first freeplay round counts as that round.
    const uint32_t level = std::max(m_CurrentRound, kFirstFreeplayRound) - kFirstFreeplayRound;
    // The wave count.
    const auto waves = static_cast<uint32_t>(static_cast<double>(level) * 0.2 + kFirstFreeplayWaves);
    // Factors, the round and the running start.
    float timeMul = 1.0f;
    float gapMul = 1.0f;
    GetSpawnFactors(timeMul, gapMul);
    round.Reset();
    float start = 0.0f;

    // The waves.
    for (uint32_t n = 0; n < waves; ++n)
    {
        const uint32_t type = GenerateQuibType(level);
        const uint32_t count = GetQuibCount(level, type);
        const float interval = GenerateInterval(level, type);
        SWaveInfo wave;
        wave.Type = type;
        wave.Count = count;
        wave.StartTime = start;
        wave.Duration = static_cast<float>(count) * interval;
        ModifyWave(wave);
        wave.StartTime *= timeMul;
        wave.Duration = wave.Duration * gapMul * timeMul;
        // Intervals fall with the level and turn negative; such a wave cannot be spaced.
        if (!RoundWaveIsUsable(wave))
        {
            LOG_ERROR("Freeplay round %u wave %u refused: %u quibs over %f seconds", m_CurrentRound, n, count,
                      static_cast<double>(wave.Duration));
            continue;
        }
        round.AddWave(wave, m_pGameSystemPointers, WaveRBE(wave));
        start += interval * static_cast<float>(count);
    }
}
