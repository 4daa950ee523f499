#pragma once

#include <cstdint>

#include "Game/Objects/Weapons/TargetingFilter.h"

struct SWaveInfo;

// Picks quib waves (the object is an SWaveInfo) for spawn modifiers: attribute 1 the wave's quib
// type, 2 its camo flag, 4 its regrowth flag, 8 whether a player sent it.
class CQuibWaveTargetingFilter : public CTypedTargetingFilter<const SWaveInfo*>
{
public:
    enum eAttribute : uint32_t
    {
        eAttribute_Type = 1,
        eAttribute_Camo = 2,
        eAttribute_Regrowth = 4,
        eAttribute_Sent = 8,
    };

    CQuibWaveTargetingFilter() = default;
    CQuibWaveTargetingFilter(const CQuibWaveTargetingFilter&) = default;
    CQuibWaveTargetingFilter& operator=(const CQuibWaveTargetingFilter&) = default;

    uint64_t GetFlags(const SWaveInfo* wave, uint32_t attribute) const override;
};
