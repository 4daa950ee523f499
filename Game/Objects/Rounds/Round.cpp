#include "Game/Objects/Rounds/Round.h"

#include <algorithm>

#include "Game/Objects/Waves/QuibWave.h"

CRound::CRound() = default;

CRound::~CRound() = default;

void CRound::AddWave(std::unique_ptr<CQuibWave> wave, unsigned int rbe)
{
    if (wave == nullptr)
        return;
    m_Waves.push_back(std::move(wave));
    m_RBE += rbe;
}

void CRound::AddWave(const SWaveInfo& info, CGameSystemPointers* pointers, unsigned int rbe)
{
    if (m_SpareWaves.empty())
    {
        AddWave(std::make_unique<CQuibWave>(0, info, pointers, nullptr), rbe);
        return;
    }
    std::unique_ptr<CQuibWave> wave = std::move(m_SpareWaves.back());
    m_SpareWaves.pop_back();
    wave->Restart(0, info, pointers, nullptr);
    AddWave(std::move(wave), rbe);
}

void CRound::Reset()
{
    m_Hint.clear();
    m_RBE = 0;
    // Last first, so that the next round's first wave restarts this round's first.
    while (!m_Waves.empty())
    {
        m_SpareWaves.push_back(std::move(m_Waves.back()));
        m_Waves.pop_back();
    }
}

void CRound::KeepWaves(size_t count)
{
    m_Waves.reserve(count);
    m_SpareWaves.reserve(count);
    while (m_Waves.size() + m_SpareWaves.size() < count)
        m_SpareWaves.push_back(std::make_unique<CQuibWave>());
}

float CRound::GetDuration() const
{
    float duration = 0.0f;
    for (const std::unique_ptr<CQuibWave>& wave : m_Waves)
        duration = std::max(duration, wave->GetInfo().StartTime + wave->GetInfo().Duration);
    return duration;
}

void CRound::Process(const SGameTime& time)
{
    for (const std::unique_ptr<CQuibWave>& wave : m_Waves)
        wave->Process(time);
}

bool CRound::HasFinishedSpawning() const
{
    return std::all_of(m_Waves.begin(), m_Waves.end(),
                       [](const std::unique_ptr<CQuibWave>& wave) { return wave->GetRemaining() == 0; });
}
