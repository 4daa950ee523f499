#include "Game/Objects/StatusEffects/DazeStatusEffect.h"

CDazeStatusEffect::CDazeStatusEffect(CTextureManager* textures, float duration, int depth,
                                     const CQuibTargetingFilter& filter)
    : CStunStatusEffect(QSE_DazeEffect, 0.5f, textures, duration, depth, filter)
{
}

CStatusEffect* CDazeStatusEffect::GetCopy()
{
    auto* copy = new CDazeStatusEffect(m_pTextures, m_Duration, m_Depth, m_QuibFilter);
    CopyTo(copy);
    return copy;
}
