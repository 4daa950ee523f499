#pragma once

#include <cstdint>
#include <deque>

#include "Game/Objects/StatusEffects/StatusEffect.h"

// Regrowth: a popped quib grows back one layer every few seconds, up to the type it started as.
// Frozen, shredded, thrown, vacuumed or misdirected quibs do not regrow; glued ones at half speed.
class CRegenStatusEffect : public CStatusEffect
{
public:
    CRegenStatusEffect();

    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return QSE_Regen; }
    void Apply() override;
    void Remove() override;
    // Gathers time and regrows at most one layer per step.
    void Process(const SGameTime& time) override;
    void Draw() override {}
    // One layer back: the quib manager replaces the quib by its previous type in its next pass.
    void UpgradeQuib();

    // Forgets the types the quib had, so it cannot regrow past what it became.
    void ClearHistory() { m_TypeHistory.clear(); }

    // Effects that stop regrowth, and those that halve it.
    static constexpr uint64_t kHaltingEffects =
        QSE_Ice | QSE_ShredQuib | QSE_MoveOnCurve | QSE_VacStatus | QSE_Misdirection;
    static constexpr uint64_t kSlowingEffects = QSE_Glue | QSE_StrongGlueTop | QSE_StrongGlueBottom;

    std::deque<uint32_t> m_TypeHistory; // oldest first; the last entry is the current type
    float m_RegrowthTimer = 0.0f;
    float m_RegrowthInterval = 3.0f;
};
