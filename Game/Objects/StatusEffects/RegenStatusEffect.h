#pragma once

#include <cstdint>
#include <deque>

#include "Game/Objects/StatusEffects/StatusEffect.h"

// Regrows its quib into the types it had before. So far it keeps the history of types and shows
// the regrowth look; the regrowth itself is not written yet.
class CRegenStatusEffect : public CStatusEffect
{
public:
    CRegenStatusEffect();

    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return QSE_Regen; }
    void Apply() override;
    void Remove() override;
    void Process(const SGameTime& /*time*/) override {}
    void Draw() override {}

    // Forgets the types the quib had, so it cannot regrow past what it became.
    void ClearHistory() { m_TypeHistory.clear(); }

    std::deque<uint32_t> m_TypeHistory; // oldest first; the last entry is the current type
    float m_RegrowthTimer = 0.0f;
    float m_RegrowthInterval = 3.0f;
};
