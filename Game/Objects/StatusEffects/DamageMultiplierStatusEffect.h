#pragma once

#include "Game/Objects/StatusEffects/StatusEffect.h"

// Scales the damage its quib takes: amount × multiplier + addend.
class CDamageMultiplierStatusEffect : public CStatusEffect
{
public:
    CDamageMultiplierStatusEffect(unsigned long long type, float duration, int depth, float multiplier, float addend);

    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return m_Type; }
    void Apply() override {}
    void Remove() override {}
    void Process(const SGameTime& time) override;
    void Draw() override {}

    uint64_t m_Type;
    float m_Multiplier;
    float m_Addend;
};
