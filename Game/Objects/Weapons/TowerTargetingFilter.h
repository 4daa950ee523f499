#pragma once

#include <cstdint>

#include "Game/Objects/Weapons/TargetingFilter.h"

class CBaseTower;

// Picks towers (the object is a CBaseTower): attribute 1 is the tower's type bit, attribute 2 the
// upgrade-level mask of its levels on its two paths. A filter without terms accepts every tower.
class CTowerTargetingFilter : public CTypedTargetingFilter<const CBaseTower*>
{
public:
    enum eAttribute : uint32_t
    {
        eAttribute_Type = 1,
        eAttribute_UpgradeLevels = 2,
    };

    CTowerTargetingFilter() = default;
    CTowerTargetingFilter(const CTowerTargetingFilter&) = default;
    CTowerTargetingFilter& operator=(const CTowerTargetingFilter&) = default;

    uint64_t GetFlags(const CBaseTower* tower, uint32_t attribute) const override;
};
