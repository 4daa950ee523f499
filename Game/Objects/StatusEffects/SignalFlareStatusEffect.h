#pragma once

#include "Game/Objects/StatusEffects/StatusEffect.h"

// Takes camouflage off the quib it is applied to, and stays on it.
class CSignalFlareStatusEffect : public CStatusEffect
{
public:
    CSignalFlareStatusEffect();

    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return QSE_SignalFlare; }
    void Apply() override;
    void Remove() override {}
    void Process(const SGameTime& /*time*/) override {}
    void Draw() override {}
};
