#pragma once

#include "Game/Objects/StatusEffects/StatusEffect.h"

// Multiplies its quib's speed for a while; a negative duration never runs out.
class CModifySpeedStatusEffect : public CStatusEffect
{
public:
    CModifySpeedStatusEffect(uint64_t type, float speedFactor, float duration, int depth,
                             const CQuibTargetingFilter& filter, bool keepElapsedOnCopy);

    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return m_Type; }
    void Apply() override {}
    void Remove() override {}
    void Process(const SGameTime& time) override;
    void Draw() override {}
    float CalculateQuibSpeed(float speed) override { return speed * m_SpeedFactor; }

    uint64_t m_Type;
    float m_SpeedFactor;
    float m_Elapsed = 0.0f;
    bool m_bKeepElapsedOnCopy;
};
