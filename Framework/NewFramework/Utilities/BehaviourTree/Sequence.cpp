#include "Framework/NewFramework/Utilities/BehaviourTree/Sequence.h"

namespace BehaviourTree
{
std::unique_ptr<Sequence> Sequence::Create(LoopCondition const& loopCondition)
{
    return std::make_unique<Sequence>(loopCondition);
}

std::unique_ptr<Action> Sequence::clone() const
{
    auto copy = std::make_unique<Sequence>(m_loopCondition);
    CloneChildrenInto(*copy);
    return copy;
}

std::string Sequence::DebugString() const
{
    return LoopConditionText(m_loopCondition);
}

void Sequence::CheckChildState(IBlackboard* blackboard)
{
    AdvanceWhileChildrenEndWith(Success, blackboard);
}
} // namespace BehaviourTree
