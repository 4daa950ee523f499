#include "Game/Objects/StatusEffects/FreeplayStatusEffect.h"

CFreeplayStatusEffect::CFreeplayStatusEffect(CTextureManager* textures)
    : CStatusEffect(-1, CQuibTargetingFilter()), m_pTextures(textures)
{
}

CStatusEffect* CFreeplayStatusEffect::GetCopy()
{
    auto* copy = new CFreeplayStatusEffect(m_pTextures);
    copy->m_Depth = m_Depth;
    copy->m_RemainingDepth = m_RemainingDepth;
    return copy;
}
