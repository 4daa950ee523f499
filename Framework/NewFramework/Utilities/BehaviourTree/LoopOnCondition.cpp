#include "Framework/NewFramework/Utilities/BehaviourTree/LoopOnCondition.h"

namespace BehaviourTree
{
LoopOnCondition::LoopOnCondition(Condition condition, std::unique_ptr<Action> child)
    : Decorator(std::move(child)), m_condition(std::move(condition))
{
}

std::unique_ptr<LoopOnCondition> LoopOnCondition::Create(Condition condition, std::unique_ptr<Action> child)
{
    return std::make_unique<LoopOnCondition>(std::move(condition), std::move(child));
}

std::unique_ptr<Action> LoopOnCondition::clone() const
{
    return std::make_unique<LoopOnCondition>(m_condition, CloneChild());
}

void LoopOnCondition::CheckChildState(IBlackboard* blackboard)
{
    const int childStatus = m_child->GetStatus();
    if (childStatus == NotRunning)
    {
        m_status = Failure;
        return;
    }
    m_status = childStatus;
    if ((childStatus == Success || childStatus == Failure) && m_condition && m_condition(blackboard))
    {
        m_child->Stop(blackboard);
        m_child->Start(blackboard);
        m_status = Running;
    }
}
} // namespace BehaviourTree
