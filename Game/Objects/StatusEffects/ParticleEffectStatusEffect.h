#pragma once

#include <array>
#include <memory>

#include "Game/Objects/StatusEffects/StatusEffect.h"

class CCompoundSprite;
struct SCompoundSprite;

// Puffs of a small animation left behind by a boosted quib, one every 0.1 s from a pool of five
// built once. Puffs stay where they were emitted while the quib moves on. Where a puff lands is
// only a look: it draws from the seedable stand-in for rand(), never from the side's sequences.
class CParticleEffectStatusEffect : public CStatusEffect
{
public:
    static constexpr size_t kPuffCount = 5;
    static constexpr float kEmitInterval = 0.1f;

    CParticleEffectStatusEffect(unsigned int type, float duration, int depth, SCompoundSprite* layout,
                                const CQuibTargetingFilter& filter);
    ~CParticleEffectStatusEffect() override;

    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return m_Type; }
    void Apply() override {}
    void Remove() override {}
    void Process(const SGameTime& time) override;
    void Draw() override;

    CCompoundSprite* GetPuff(size_t index) const { return m_Puffs[index].get(); }

    uint64_t m_Type;
    SCompoundSprite* m_pLayout; // owned by the texture manager's cache
    float m_SpawnTimer = 0.0f;

private:
    // Shows the first hidden puff, if any, on a diagonal through the quib.
    void EmitPuff();

    std::array<std::unique_ptr<CCompoundSprite>, kPuffCount> m_Puffs;
};
