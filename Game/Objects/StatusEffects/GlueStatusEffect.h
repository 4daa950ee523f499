#pragma once

#include "Game/Objects/StatusEffects/ModifySpeedStatusEffect.h"

class CTextureManager;

// Glue slows its quib for a while. So far it only slows it: the glue's look and its damage ticks
// are not written yet.
class CGlueStatusEffect : public CModifySpeedStatusEffect
{
public:
    CGlueStatusEffect(CTextureManager* textures, unsigned int depth, float duration, float speedFactor,
                      float tickInterval, float initialTimer, const CQuibTargetingFilter& filter, uint64_t type);

    CStatusEffect* GetCopy() override;
    // Swaps a glued blimp's overlay to match its damage.
    void RefreshDivuVisuals() {}

    CTextureManager* m_pTextures; // not owned
    float m_TickInterval;
    float m_DamageTimer;
};
