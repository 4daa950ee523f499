#pragma once

#include "Game/Objects/StatusEffects/StatusEffect.h"

// Marks a quib whose overkill is spent on its children's RBE when it pops.
class CRBEDamageEffect : public CStatusEffect
{
public:
    CRBEDamageEffect();

    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return QSE_RBEDamage; }
    // Finishes at once on a quib that is not below zero health.
    void Apply() override;
    void Remove() override {}
    void Process(const SGameTime& /*time*/) override {}
    void Draw() override {}
};
