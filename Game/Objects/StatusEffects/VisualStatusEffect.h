#pragma once

#include <memory>

#include "Game/Objects/StatusEffects/StatusEffect.h"

class CCompoundSprite;
struct SCompoundSprite;

// A looping overlay on a boosted blimp that turns into an ending animation once the quib has lost
// its boosted health or the time is up, and goes when that animation has played through.
class CVisualStatusEffect : public CStatusEffect
{
public:
    CVisualStatusEffect(eQuibStatusEffect type, SCompoundSprite* layout, SCompoundSprite* endingLayout, float duration,
                        unsigned int depth);
    ~CVisualStatusEffect() override;

    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return m_Type; }
    void Apply() override;
    void Remove() override {}
    void Process(const SGameTime& time) override;
    // Drawn whether or not the quib is seen.
    void Draw() override;

    CCompoundSprite* GetSprite() const { return m_pSprite.get(); }

    float m_HealthAtApply = -1.0f;
    float m_HealthThreshold = -1.0f; // health the quib may lose before the effect ends; below zero, no test
    bool m_bEndOnTimeout = true;
    bool m_bEnded = false;                      // the ending animation has started
    SCompoundSprite* m_pEndingLayout = nullptr; // owned by the texture manager's cache; may be null
    eQuibStatusEffect m_Type;
    SCompoundSprite* m_pLayout; // the same

private:
    std::unique_ptr<CCompoundSprite> m_pSprite;
};
