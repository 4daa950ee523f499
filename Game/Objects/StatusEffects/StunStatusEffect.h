#pragma once

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Game/Objects/StatusEffects/ModifySpeedStatusEffect.h"

class CTextureManager;

// Stops its quib (speed factor 0) until its time left runs out, with a dizzy overlay above it.
// The overlay is a member rather than a second base, so the scene's walk of the quib's children
// never runs the effect's step a second time.
class CStunStatusEffect : public CModifySpeedStatusEffect
{
public:
    CStunStatusEffect(CTextureManager* textures, float duration, int depth, const CQuibTargetingFilter& filter);

    // A copy keeps the time left.
    CStatusEffect* GetCopy() override;
    void Apply() override;
    void Remove() override;
    void Process(const SGameTime& time) override;
    void Draw() override;

    CCompoundSprite m_Overlay{CVec2(0.0f, 0.0f), nullptr, nullptr};
    CTextureManager* m_pTextures;

protected:
    CStunStatusEffect(uint64_t type, float speedFactor, CTextureManager* textures, float duration, int depth,
                      const CQuibTargetingFilter& filter);
};
