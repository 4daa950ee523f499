#pragma once

#include "Framework/NewFramework/Utilities/BehaviourTree/Decorator.h"

namespace BehaviourTree
{
// Swaps its child's Success and Failure; a child that never ran counts as Success, so fails.
class NotDecorator : public Decorator
{
public:
    explicit NotDecorator(std::unique_ptr<Action> child) : Decorator(std::move(child)) {}

    std::unique_ptr<Action> clone() const override;

protected:
    void CheckChildState(IBlackboard* blackboard) override;
};
} // namespace BehaviourTree
