#include "Game/Objects/Weapons/QuibTargetingFilter.h"

#include "Game/Objects/Quibs/Quib.h"

uint64_t CQuibTargetingFilter::GetFlags(const CQuib* quib, uint32_t attribute) const
{
    if (quib == nullptr)
        return 0;
    switch (attribute)
    {
    case eAttribute_Type:
        return quib->GetType();
    case eAttribute_StatusEffects:
        return quib->m_StatusEffects;
    case eAttribute_StatusImmunity:
        return quib->m_StatusImmunity;
    case eAttribute_DamageImmunity:
        return quib->m_DamageImmunity;
    case eAttribute_Address:
        return reinterpret_cast<uintptr_t>(quib);
    case eAttribute_Id:
        return quib->GetId();
    case eAttribute_Underground:
        return quib->IsUnderground() ? 1 : 0;
    default:
        return 0;
    }
}
