#pragma once

namespace BehaviourTree
{
// The shared context of one run of a tree; leaves cast it to the concrete type they expect.
class IBlackboard
{
public:
    virtual ~IBlackboard() = default;
};
} // namespace BehaviourTree
