#pragma once

#include "Framework/NewFramework/Utilities/BehaviourTree/Decorator.h"

namespace BehaviourTree
{
// Restarts its child when it finishes in a way the loop condition repeats. With a maximum above 0
// the child runs at most maximum + 1 times per start of the loop, and the loop then ends with Success.
class Loop : public Decorator
{
public:
    Loop(std::unique_ptr<Action> child, int loopCondition, int maximumRestarts);

    void Start(IBlackboard* blackboard) override;
    std::unique_ptr<Action> clone() const override;
    std::string DebugString() const override;

protected:
    void CheckChildState(IBlackboard* blackboard) override;

private:
    int m_loopCondition;
    int m_maximumRestarts; // 0 or less: no maximum
    int m_restartCount = 0;
};
} // namespace BehaviourTree
