#pragma once

#include <memory>

#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Game/Objects/StatusEffects/ModifySpeedStatusEffect.h"

class CCompoundSprite;
class CTextureManager;

// Glue slows its quib until its time left runs out and, with a tick interval of 0 or more, takes
// one point of health from it every interval. Blimps show a layout overlay that follows their
// damage instead of the plain glue cell. The sprite is a member rather than a second base, so
// the scene's walk of the quib's children never runs the effect's step a second time.
class CGlueStatusEffect : public CModifySpeedStatusEffect
{
public:
    CGlueStatusEffect(CTextureManager* textures, unsigned int depth, float duration, float speedFactor,
                      float tickInterval, float initialTimer, const CQuibTargetingFilter& filter, uint64_t type);
    ~CGlueStatusEffect() override;

    CStatusEffect* GetCopy() override;
    void Apply() override;
    void Remove() override;
    void Process(const SGameTime& time) override;
    void Draw() override;

    // Puts the cell (or the blimp overlay) that fits the tick interval and the regrowth look.
    void ApplyGraphic();
    // Swaps a glued blimp's overlay to match its damage.
    void RefreshDivuVisuals();
    // Glue that ticks at least every 0.75 s is the corrosive kind and looks it.
    bool IsCorrosive() const { return m_TickInterval >= 0.0f && m_TickInterval <= 0.75f; }

    CSprite m_GlueSprite{CVec2(0.0f, 0.0f), nullptr, false};
    CTextureManager* m_pTextures;
    bool m_bRegrowthLook = false;
    float m_TickInterval; // negative: no damage
    float m_DamageTimer;
    float m_SpeedFactorCopy;
    std::unique_ptr<CCompoundSprite> m_pDivuOverlay; // blimps only
};
