#include "Framework/NewFramework/Utilities/BehaviourTree/Composite.h"

namespace BehaviourTree
{
Composite& Composite::AddChild(std::unique_ptr<Action> child)
{
    m_children.push_back(std::move(child));
    return *this;
}

void Composite::Start(IBlackboard* blackboard)
{
    m_currentIndex = 0;
    if (m_children.empty())
    {
        m_status = Failure;
        return;
    }
    if (!m_children[0])
    {
        m_status = Failure;
    }
    else
    {
        m_children[0]->Start(blackboard);
        CheckChildState(blackboard);
    }
    // The restart itself happens on the next Update.
    if (ShouldLoop(m_status, m_loopCondition))
        m_status = Running;
}

void Composite::Update(IBlackboard* blackboard, float const& dt)
{
    if (m_status != Running)
        return;
    Action* child = CurrentChild();
    if (!child)
    {
        // Only reachable through an empty slot; it fails like one met at Start.
        m_status = Failure;
        CheckLoop(blackboard);
        return;
    }
    if (child->GetStatus() == Running)
        child->Update(blackboard, dt);
    CheckChildState(blackboard);
    CheckLoop(blackboard);
}

void Composite::Stop(IBlackboard* blackboard)
{
    if (Action* child = CurrentChild())
        child->Stop(blackboard);
    m_currentIndex = 0;
    Action::Stop(blackboard);
}

void Composite::CheckLoop(IBlackboard* blackboard)
{
    if (!ShouldLoop(m_status, m_loopCondition))
        return;
    Stop(blackboard);
    Start(blackboard);
}

Action* Composite::CurrentChild() const
{
    if (m_currentIndex >= m_children.size())
        return nullptr;
    return m_children[m_currentIndex].get();
}

void Composite::CloneChildrenInto(Composite& copy) const
{
    for (const std::unique_ptr<Action>& child : m_children)
        copy.m_children.push_back(child ? child->clone() : nullptr);
}

void Composite::AdvanceWhileChildrenEndWith(Status passThrough, IBlackboard* blackboard)
{
    for (;;)
    {
        Action* child = CurrentChild();
        if (!child || child->GetStatus() == NotRunning)
        {
            m_status = Failure;
            return;
        }
        if (child->GetStatus() != passThrough)
        {
            m_status = child->GetStatus();
            return;
        }
        if (m_currentIndex + 1 >= m_children.size())
        {
            m_status = passThrough;
            return;
        }
        child->Stop(blackboard);
        ++m_currentIndex;
        if (Action* next = CurrentChild())
            next->Start(blackboard);
    }
}
} // namespace BehaviourTree
