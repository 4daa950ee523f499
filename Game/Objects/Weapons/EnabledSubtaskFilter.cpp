#include "Game/Objects/Weapons/EnabledSubtaskFilter.h"

uint64_t CEnabledSubtaskFilter::GetFlags(const void* object, uint32_t attribute) const
{
    const auto index = reinterpret_cast<uintptr_t>(object);
    // Only indices 0 to 63 have a bit; a shift beyond that would be undefined.
    if (attribute != 1 || index > 63)
        return 0;
    return uint64_t{1} << index;
}

bool CEnabledSubtaskFilter::FilterIndex(uint32_t index) const
{
    return Filter(IndexObject(index));
}

const void* CEnabledSubtaskFilter::IndexObject(uint32_t index)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(index));
}
