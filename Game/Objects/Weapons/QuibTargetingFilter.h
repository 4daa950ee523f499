#pragma once

#include <cstdint>

#include "Game/Objects/Weapons/TargetingFilter.h"

class CQuib;

// Picks quibs (the object is a CQuib) to target or hit: attribute 1 the quib's type bit, 2 its
// status effects, 4 its status immunities, 8 its damage immunities, 16 its address (to leave out
// one quib by an exact pre-check), 32 its id, 64 whether it is underground. A filter without
// terms accepts every quib.
class CQuibTargetingFilter : public CTypedTargetingFilter<const CQuib*>
{
public:
    enum eAttribute : uint32_t
    {
        eAttribute_Type = 1,
        eAttribute_StatusEffects = 2,
        eAttribute_StatusImmunity = 4,
        eAttribute_DamageImmunity = 8,
        eAttribute_Address = 16,
        eAttribute_Id = 32,
        eAttribute_Underground = 64,
    };

    CQuibTargetingFilter() = default;
    CQuibTargetingFilter(const CQuibTargetingFilter&) = default;
    CQuibTargetingFilter& operator=(const CQuibTargetingFilter&) = default;

    uint64_t GetFlags(const CQuib* quib, uint32_t attribute) const override;
};
