#pragma once

#include "Game/Objects/StatusEffects/StatusEffect.h"

// An invisible burn: one point of damage per tick for as long as the quib stays within range of
// the tower that applied it. It never runs out by time. Final: the quib's step calls it directly.
class CDamageOverTimeStatusEffect final : public CStatusEffect
{
public:
    // Inline: areas build burns for every quib they reach.
    CDamageOverTimeStatusEffect(int depth, float tickInterval, float range, bool useTowerRangeModifier)
        : CStatusEffect(depth, SBurnMark{}), m_TickInterval(tickInterval), m_Range(range),
          m_bUseTowerRangeModifier(useTowerRangeModifier)
    {
    }

    CStatusEffect* GetCopy() override { return MakeCopy(); }
    // GetCopy without the virtual call, for the copies a pop hands its children by the thousand.
    CDamageOverTimeStatusEffect* MakeCopy() const
    {
        auto* copy =
            new CDamageOverTimeStatusEffect(m_RemainingDepth, m_TickInterval, m_Range, m_bUseTowerRangeModifier);
        copy->SetUserTower(GetUserTower());
        copy->m_Depth = m_Depth;
        copy->m_RemainingDepth = m_RemainingDepth;
        copy->m_Elapsed = m_Elapsed;
        return copy;
    }
    uint64_t GetType() override { return QSE_DamageOverTime; }
    void Apply() override {}
    void Remove() override {}
    // Range test, then at most one tick.
    void Process(const SGameTime& time) override;
    void Draw() override {}

    float m_TickInterval; // below zero, no ticks
    float m_Elapsed = 0.0f;
    float m_Range; // below zero, no range test
    bool m_bUseTowerRangeModifier;
};
