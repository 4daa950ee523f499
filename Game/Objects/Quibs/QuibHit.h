#pragma once

#include <cmath>
#include <cstdint>

#include "Game/Factories/QuibFactory.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"

// The hit a quib takes, inline for the loops that deal thousands of hits a step: a call per hit
// cost as much as the hit. Kept out of Quib.h, which would otherwise carry the definitions.

// The quib's type, as GetType answers it, for the loops that cannot afford its call.
inline uint32_t QuibTypeOf(const CQuib& quib)
{
    return quib.m_pInfo != nullptr ? quib.m_pInfo->type : 0;
}

inline bool CQuib::HasDamageLook() const
{
    // A blimp's overlay follows the damage too.
    const bool levels = m_pInfo != nullptr && !m_pInfo->graphicTimeAtDamageLevels.empty();
    return levels || !m_SpritesAtDamageLevels.empty() || QuibTypeOf(*this) > kLargestSmallType;
}

[[gnu::always_inline]] inline void CQuib::TakeHit(float amount, uint32_t damageTypes, bool force)
{
    // Damage that is not a finite number changes nothing: an infinite hit would leave health no
    // later step can read as a number.
    if (std::isfinite(amount))
        TakeFiniteHit(amount, damageTypes, force);
}

[[gnu::always_inline]] inline void CQuib::TakeFiniteHit(float amount, uint32_t damageTypes, bool force)
{
    // Immune, unless forced.
    if ((damageTypes & m_DamageImmunity) != 0 && !force)
        return;

    // A damage multiplier scales what the quib takes. Its bit is set whenever the quib holds one
    // (its Apply and Remove do nothing, so no hit lands while the two disagree): most hits need
    // not look it up.
    if ((m_StatusEffects & QSE_DamageMultiplier) != 0)
    {
        amount = MultipliedDamage(amount);
        if (!std::isfinite(amount))
            return;
    }

    // Health; the manager pops the quib in its next step.
    m_Health -= amount;
    m_LastDamageTypes = damageTypes;
    if (m_Health <= 0.0f)
        SetPopped(true);

    // Most quibs have no look to change, so that work is kept out of the hits' path, and a quib
    // known to have none does not ask its definition.
    if (m_bMayHaveDamageLook && HasDamageLook())
        FollowDamageLook(amount);
}
