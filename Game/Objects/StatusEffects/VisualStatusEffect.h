#pragma once

#include "Game/Objects/StatusEffects/StatusEffect.h"

struct SCompoundSprite;

// An overlay layout on a quib for a while (a boosted blimp's look). So far it only marks the quib
// and keeps its settings.
class CVisualStatusEffect : public CStatusEffect
{
public:
    CVisualStatusEffect(eQuibStatusEffect type, SCompoundSprite* layout, SCompoundSprite* endingLayout, float duration,
                        unsigned int depth);

    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return m_Type; }
    void Apply() override {}
    void Remove() override {}
    void Process(const SGameTime& time) override;
    void Draw() override {}

    eQuibStatusEffect m_Type;
    SCompoundSprite* m_pLayout;       // owned by the texture manager's cache
    SCompoundSprite* m_pEndingLayout; // the same
    float m_Value = 0.0f;             // the health threshold of a health-boost look
};
