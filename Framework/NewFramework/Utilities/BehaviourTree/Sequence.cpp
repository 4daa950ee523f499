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
    // Children that succeed at once are passed through within this one call.
    for (;;)
    {
        Action* child = CurrentChild();
        if (!child || child->GetStatus() == NotRunning)
        {
            m_status = Failure;
            return;
        }
        if (child->GetStatus() != Success)
        {
            m_status = child->GetStatus();
            return;
        }
        if (m_currentIndex + 1 >= m_children.size())
        {
            m_status = Success;
            return;
        }
        child->Stop(blackboard);
        ++m_currentIndex;
        if (Action* next = CurrentChild())
            next->Start(blackboard);
    }
}
} // namespace BehaviourTree
