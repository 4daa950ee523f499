#pragma once

#include "Game/Objects/StatusEffects/StatusEffect.h"

// Strips camouflage and regrowth from its quib, and from every child after a pop, since it lasts
// through all of them.
class CFoamStatusEffect : public CStatusEffect
{
public:
    CFoamStatusEffect();

    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return QSE_Foam; }
    void Apply() override;
    void Remove() override {}
    void Process(const SGameTime& /*time*/) override {}
    void Draw() override {}
};
