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
    // Children that fail at once are passed through within this one call.
    for (;;)
    {
        Action* child = CurrentChild();
        if (!child || child->GetStatus() == NotRunning)
        {
            m_status = Failure;
            return;
        }
        if (child->GetStatus() != Failure)
        {
            m_status = child->GetStatus();
            return;
        }
        if (m_currentIndex + 1 >= m_children.size())
        {
            m_status = Failure;
            return;
        }
        child->Stop(blackboard);
        ++m_currentIndex;
        if (Action* next = CurrentChild())
            next->Start(blackboard);
    }
}
} // namespace BehaviourTree
