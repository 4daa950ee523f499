#pragma once

#include "Framework/NewFramework/Utilities/BehaviourTree/Decorator.h"

namespace BehaviourTree
{
// Runs its child with the given probability (0 ... 1) per start; otherwise fails at once.
class RandomDecorator : public Decorator
{
public:
    RandomDecorator(std::unique_ptr<Action> child, float probability);

    void Start(IBlackboard* blackboard) override;
    std::unique_ptr<Action> clone() const override;
    std::string DebugString() const override;

private:
    float m_probability;
};
} // namespace BehaviourTree
