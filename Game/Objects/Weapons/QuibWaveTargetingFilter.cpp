#include "Game/Objects/Weapons/QuibWaveTargetingFilter.h"

#include "Game/Objects/Waves/WaveInfo.h"

uint64_t CQuibWaveTargetingFilter::GetFlags(const SWaveInfo* wave, uint32_t attribute) const
{
    if (wave == nullptr)
        return 0;
    switch (attribute)
    {
    case eAttribute_Type:
        return wave->Type;
    case eAttribute_Camo:
        return wave->IsCamo ? 1 : 0;
    case eAttribute_Regrowth:
        return wave->IsRegen ? 1 : 0;
    case eAttribute_Sent:
        return wave->IsSent ? 1 : 0;
    default:
        return 0;
    }
}
