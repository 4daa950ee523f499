#pragma once

#include "Game/Objects/StatusEffects/StatusEffect.h"

// Multiplies its quib's speed until its elapsed time reaches its duration; a negative duration
// never runs out. Its own clock leaves the base time left at its default.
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
    // Gives another effect this one's depth and remaining depth; null, nothing.
    void CopyTo(CModifySpeedStatusEffect* other) const;

    uint64_t m_Type;
    float m_SpeedFactor;
    float m_Elapsed = 0.0f;
    bool m_bKeepElapsedOnCopy;
};
