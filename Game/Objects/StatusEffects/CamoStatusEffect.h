#pragma once

#include "Game/Objects/StatusEffects/StatusEffect.h"

// Camouflage: only towers that see camouflaged quibs can hit its quib. It does not run out.
class CCamoStatusEffect : public CStatusEffect
{
public:
    CCamoStatusEffect();

    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return QSE_Camo; }
    void Apply() override;
    void Remove() override;
    void Process(const SGameTime& /*time*/) override {}
    void Draw() override {}
};
