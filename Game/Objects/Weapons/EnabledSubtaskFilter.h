#pragma once

#include <cstdint>

#include "Game/Objects/Weapons/TargetingFilter.h"

// Which children of a task's node are built when the task fires its sub-tasks. The object is a
// child index carried in the pointer value; attribute 1 gives 1 shifted left by the index.
class CEnabledSubtaskFilter : public CTargetingFilter
{
public:
    CEnabledSubtaskFilter() = default;
    CEnabledSubtaskFilter(const CEnabledSubtaskFilter&) = default;
    CEnabledSubtaskFilter& operator=(const CEnabledSubtaskFilter&) = default;

    uint64_t GetFlags(const void* object, uint32_t attribute) const override;

    // Whether the child at the index is built.
    bool FilterIndex(uint32_t index) const;
    // The object value that stands for a child index.
    static const void* IndexObject(uint32_t index);
};
