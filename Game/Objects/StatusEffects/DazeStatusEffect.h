#pragma once

#include "Game/Objects/StatusEffects/StunStatusEffect.h"

// A lighter stun: the quib goes at half speed under the same dizzy overlay.
class CDazeStatusEffect : public CStunStatusEffect
{
public:
    CDazeStatusEffect(CTextureManager* textures, float duration, int depth, const CQuibTargetingFilter& filter);

    // A copy starts with the full duration.
    CStatusEffect* GetCopy() override;
};
