#pragma once

#include "Framework/NewFramework/Utilities/BehaviourTree/Composite.h"

namespace BehaviourTree
{
// Runs its children in order until one does not fail; fails when the last one does.
class Selector : public Composite
{
public:
    explicit Selector(LoopCondition loopCondition) : Composite(loopCondition) {}
    static std::unique_ptr<Selector> Create(LoopCondition const& loopCondition);

    std::unique_ptr<Action> clone() const override;
    std::string DebugString() const override;

protected:
    void CheckChildState(IBlackboard* blackboard) override;
};
} // namespace BehaviourTree
