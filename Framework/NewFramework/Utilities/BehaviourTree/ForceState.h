#pragma once

#include "Framework/NewFramework/Utilities/BehaviourTree/Decorator.h"

namespace BehaviourTree
{
// Reports the forced status once its child has finished, whatever the child's result;
// used to make an optional step count as a success.
class ForceState : public Decorator
{
public:
    ForceState(std::unique_ptr<Action> child, int forcedStatus);

    std::unique_ptr<Action> clone() const override;
    std::string DebugString() const override;

protected:
    void CheckChildState(IBlackboard* blackboard) override;

private:
    int m_forcedStatus;
};
} // namespace BehaviourTree
