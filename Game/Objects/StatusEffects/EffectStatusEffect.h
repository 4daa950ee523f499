#pragma once

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"

// A looping sprite above the quib, drawn beneath it (a misdirected quib's mark). The effect is
// its own sprite. A duration of 0 or less never runs out.
class CEffectStatusEffect : public CStatusEffect, public CCompoundSprite
{
public:
    CEffectStatusEffect(unsigned long long type, float duration, int depth, SCompoundSprite* layout);
    // Both bases recycle their memory alike: the effect's pair is the one taken.
    using CStatusEffect::operator new;
    using CStatusEffect::operator delete;

    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return m_Type; }
    void Apply() override;
    void Remove() override;
    void Process(const SGameTime& time) override;
    void Draw() override;
    using CCompoundSprite::Draw;

    uint64_t m_Type;
};
