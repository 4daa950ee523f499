#pragma once

#include "Game/Objects/StatusEffects/StatusEffect.h"

struct SCompoundSprite;

// Puffs of a layout around a boosted quib. So far it only marks the quib for its duration.
class CParticleEffectStatusEffect : public CStatusEffect
{
public:
    CParticleEffectStatusEffect(unsigned int type, float duration, int depth, SCompoundSprite* layout,
                                const CQuibTargetingFilter& filter);

    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return m_Type; }
    void Apply() override {}
    void Remove() override {}
    void Process(const SGameTime& time) override;
    void Draw() override {}

    uint64_t m_Type;
    SCompoundSprite* m_pLayout; // owned by the texture manager's cache
};
