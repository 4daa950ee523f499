#pragma once

#include <cstdint>

#include "Game/Objects/Weapons/TargetingFilter.h"

// Which children of a task's node are built when the task fires its sub-tasks. The object is a
// child's index; attribute 1 gives 1 shifted left by the index.
class CEnabledSubtaskFilter : public CTypedTargetingFilter<uint32_t>
{
public:
    CEnabledSubtaskFilter() = default;
    CEnabledSubtaskFilter(const CEnabledSubtaskFilter&) = default;
    CEnabledSubtaskFilter& operator=(const CEnabledSubtaskFilter&) = default;

    uint64_t GetFlags(uint32_t index, uint32_t attribute) const override;

    // Whether the child at the index is built.
    bool FilterIndex(uint32_t index) const { return Filter(index); }
};
