#pragma once

#include "Game/Objects/StatusEffects/StatusEffect.h"

// Stops its quib for a while: at most 2 s on a ZUD and 0.5 s on a ZEZU. A negative duration
// never runs out.
class CCrippleDIVUEffect : public CStatusEffect
{
public:
    static constexpr float kLongestOnZUD = 2.0f;
    static constexpr float kLongestOnZEZU = 0.5f;

    explicit CCrippleDIVUEffect(float duration);

    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return QSE_CrippleDIVU; }
    void Apply() override;
    void Remove() override {}
    void Process(const SGameTime& time) override;
    void Draw() override {}
};
