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
