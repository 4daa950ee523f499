#pragma once

#include "Framework/NewFramework/Utilities/BehaviourTree/Composite.h"

namespace BehaviourTree
{
// Runs its children in order until one does not succeed; succeeds when the last one does.
class Sequence : public Composite
{
public:
    explicit Sequence(LoopCondition loopCondition) : Composite(loopCondition) {}
    static std::unique_ptr<Sequence> Create(LoopCondition const& loopCondition);

    std::unique_ptr<Action> clone() const override;
    std::string DebugString() const override;

protected:
    void CheckChildState(IBlackboard* blackboard) override;
};
} // namespace BehaviourTree
