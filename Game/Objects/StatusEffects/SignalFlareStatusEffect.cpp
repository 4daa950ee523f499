#include "Game/Objects/StatusEffects/SignalFlareStatusEffect.h"

#include "Game/Objects/Quibs/Quib.h"

CSignalFlareStatusEffect::CSignalFlareStatusEffect() : CStatusEffect(-1) {}

CStatusEffect* CSignalFlareStatusEffect::GetCopy()
{
    auto* copy = new CSignalFlareStatusEffect();
    copy->m_Depth = m_Depth;
    copy->m_RemainingDepth = m_RemainingDepth;
    return copy;
}

void CSignalFlareStatusEffect::Apply()
{
    if (m_pQuib != nullptr)
        m_pQuib->RemoveStatusEffect(QSE_Camo);
}
