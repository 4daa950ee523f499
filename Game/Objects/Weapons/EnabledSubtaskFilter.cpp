#include "Game/Objects/Weapons/EnabledSubtaskFilter.h"

uint64_t CEnabledSubtaskFilter::GetFlags(uint32_t index, uint32_t attribute) const
{
    // Only indices 0 to 63 have a bit; a shift beyond that would be undefined.
    if (attribute != 1 || index > 63)
        return 0;
    return uint64_t{1} << index;
}
