#include "Framework/NewFramework/Utilities/BehaviourTree/Loop.h"

#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace BehaviourTree
{
Loop::Loop(std::unique_ptr<Action> child, int loopCondition, int maximumRestarts)
    : Decorator(std::move(child)), m_loopCondition(loopCondition), m_maximumRestarts(maximumRestarts)
{
}

void Loop::Start(IBlackboard* blackboard)
{
    // Each run of the loop gets the full number of restarts, so a tree can be run again.
    m_restartCount = 0;
    Decorator::Start(blackboard);
}

std::unique_ptr<Action> Loop::clone() const
{
    return std::make_unique<Loop>(CloneChild(), m_loopCondition, m_maximumRestarts);
}

std::string Loop::DebugString() const
{
    std::string text = LoopConditionText(m_loopCondition);
    if (m_maximumRestarts > 0)
        text += "\\n" + StringHelper::ValueToString(m_maximumRestarts) + " times";
    return text;
}

void Loop::CheckChildState(IBlackboard* blackboard)
{
    const int childStatus = m_child->GetStatus();
    if (childStatus == NotRunning)
    {
        m_status = Failure;
        return;
    }
    m_status = childStatus;
    if (!ShouldLoop(childStatus, m_loopCondition))
        return;
    if (m_maximumRestarts > 0 && m_restartCount++ >= m_maximumRestarts)
    {
        m_status = Success;
        return;
    }
    // The restarted child's immediate result is looked at on the next Update.
    m_child->Stop(blackboard);
    m_child->Start(blackboard);
    m_status = Running;
}
} // namespace BehaviourTree
