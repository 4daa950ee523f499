#include "Framework/NewFramework/Utilities/BehaviourTree/Selector.h"

namespace BehaviourTree
{
std::unique_ptr<Selector> Selector::Create(LoopCondition const& loopCondition)
{
    return std::make_unique<Selector>(loopCondition);
}

std::unique_ptr<Action> Selector::clone() const
{
    auto copy = std::make_unique<Selector>(m_loopCondition);
    CloneChildrenInto(*copy);
    return copy;
}

std::string Selector::DebugString() const
{
    return LoopConditionText(m_loopCondition);
}

void Selector::CheckChildState(IBlackboard* blackboard)
{
    AdvanceWhileChildrenEndWith(Failure, blackboard);
}
} // namespace BehaviourTree
