#pragma once

#include <functional>

#include "Framework/NewFramework/Utilities/BehaviourTree/Decorator.h"

namespace BehaviourTree
{
// Restarts its child each time it finishes while the condition holds for the blackboard.
class LoopOnCondition : public Decorator
{
public:
    using Condition = std::function<bool(IBlackboard*)>;

    // An empty condition never restarts.
    LoopOnCondition(Condition condition, std::unique_ptr<Action> child);
    static std::unique_ptr<LoopOnCondition> Create(Condition condition, std::unique_ptr<Action> child);

    std::unique_ptr<Action> clone() const override;

protected:
    void CheckChildState(IBlackboard* blackboard) override;

private:
    Condition m_condition;
};
} // namespace BehaviourTree
