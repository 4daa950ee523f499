#include "Framework/NewFramework/Utilities/BehaviourTree/Decorator.h"

namespace BehaviourTree
{
Decorator::Decorator(std::unique_ptr<Action> child) : m_child(std::move(child)) {}

void Decorator::Start(IBlackboard* blackboard)
{
    if (!m_child)
    {
        m_status = Failure;
        return;
    }
    m_child->Start(blackboard);
    CheckChildState(blackboard);
}

void Decorator::Update(IBlackboard* blackboard, float const& dt)
{
    // The decorator's own status is not tested: a finished child is simply checked again.
    if (!m_child)
    {
        m_status = Failure;
        return;
    }
    if (m_child->GetStatus() == Running)
        m_child->Update(blackboard, dt);
    CheckChildState(blackboard);
}

void Decorator::Stop(IBlackboard* blackboard)
{
    if (m_child)
        m_child->Stop(blackboard);
    Action::Stop(blackboard);
}

std::unique_ptr<Action> Decorator::clone() const
{
    return std::make_unique<Decorator>(CloneChild());
}

void Decorator::CheckChildState(IBlackboard*)
{
    m_status = m_child->GetStatus();
}

std::unique_ptr<Action> Decorator::CloneChild() const
{
    return m_child ? m_child->clone() : nullptr;
}
} // namespace BehaviourTree
