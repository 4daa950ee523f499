#pragma once

#include <bit>
#include <cstdint>

#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Weapons/QuibTargetingFilter.h"

// The attributes the quib filter reads (CQuibTargetingFilter::GetFlags), inline for the searches
// that test many quibs.
inline uint64_t QuibFilterFlags(const CQuib* quib, uint32_t attribute)
{
    if (quib == nullptr)
        return 0;
    switch (attribute)
    {
    case CQuibTargetingFilter::eAttribute_Type:
        return quib->GetType();
    case CQuibTargetingFilter::eAttribute_StatusEffects:
        return quib->m_StatusEffects;
    case CQuibTargetingFilter::eAttribute_StatusImmunity:
        return quib->m_StatusImmunity;
    case CQuibTargetingFilter::eAttribute_DamageImmunity:
        return quib->m_DamageImmunity;
    case CQuibTargetingFilter::eAttribute_Address:
        return reinterpret_cast<uintptr_t>(quib);
    case CQuibTargetingFilter::eAttribute_Id:
        return quib->GetId();
    case CQuibTargetingFilter::eAttribute_Underground:
        return quib->IsUnderground() ? 1 : 0;
    default:
        return 0;
    }
}

inline bool CQuibFilterMasks::Passes(const CQuib* quib) const
{
    if (!m_bOnlyFieldExclusions || quib == nullptr)
        return PassesTerms(quib);
    // Exclusions of the type, the three masks and being underground alone: each read straight,
    // the type and the ground only when excluded.
    if (m_Excluded[0] != 0 && (quib->GetType() & m_Excluded[0]) != 0)
        return false;
    if ((m_Excluded[6] & 1) != 0 && quib->IsUnderground())
        return false;
    return ((quib->m_StatusEffects & m_Excluded[1]) | (quib->m_StatusImmunity & m_Excluded[2]) |
            (quib->m_DamageImmunity & m_Excluded[3])) == 0;
}

inline bool CQuibFilterMasks::Passes(const SQuibSearchKeys& keys, const CQuib* quib) const
{
    if (!m_bOnlyFieldExclusions || quib == nullptr)
        return PassesTerms(quib);
    if (m_Excluded[0] != 0 && (keys.type & m_Excluded[0]) != 0)
        return false;
    if ((m_Excluded[6] & 1) != 0 && keys.underground)
        return false;
    // The immunities are rarely excluded, and only the quib holds them.
    if ((m_Excluded[2] | m_Excluded[3]) != 0 &&
        ((quib->m_StatusImmunity & m_Excluded[2]) | (quib->m_DamageImmunity & m_Excluded[3])) != 0)
        return false;
    return (keys.statusEffects & m_Excluded[1]) == 0;
}

inline bool CQuibFilterMasks::SKeyExclusions::Passes(const SQuibSearchKeys& keys) const
{
    // Only masks without a filter of their own or a term beyond these exclude by keys alone, so
    // the type, the effects and the ground are the whole test, as in Passes above.
    return ((keys.type & types) | (keys.statusEffects & effects) |
            static_cast<uint64_t>(keys.underground & underground)) == 0;
}
