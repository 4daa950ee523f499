#include "Framework/NewFramework/Utilities/BehaviourTree/Parallel.h"

namespace BehaviourTree
{
Parallel::Parallel(LoopCondition loopCondition, bool succeedOnOne, bool failOnOne)
    : Composite(loopCondition), m_succeedOnOne(succeedOnOne), m_failOnOne(failOnOne)
{
}

std::unique_ptr<Parallel> Parallel::Create(LoopCondition const& loopCondition, bool succeedOnOne, bool failOnOne)
{
    return std::make_unique<Parallel>(loopCondition, succeedOnOne, failOnOne);
}

void Parallel::Start(IBlackboard* blackboard)
{
    m_status = Running;
    if (m_children.empty())
    {
        m_status = Failure;
        return;
    }
    for (const std::unique_ptr<Action>& child : m_children)
    {
        if (child)
            child->Start(blackboard);
    }
    CheckChildState(blackboard);
}

void Parallel::Update(IBlackboard* blackboard, float const& dt)
{
    if (m_status != Running)
        return;
    for (const std::unique_ptr<Action>& child : m_children)
    {
        if (child && child->GetStatus() == Running)
            child->Update(blackboard, dt);
    }
    CheckChildState(blackboard);
}

void Parallel::Stop(IBlackboard* blackboard)
{
    for (const std::unique_ptr<Action>& child : m_children)
    {
        if (child)
            child->Stop(blackboard);
    }
    Action::Stop(blackboard);
}

std::unique_ptr<Action> Parallel::clone() const
{
    auto copy = std::make_unique<Parallel>(m_loopCondition, m_succeedOnOne, m_failOnOne);
    CloneChildrenInto(*copy);
    return copy;
}

std::string Parallel::DebugString() const
{
    std::string text = LoopConditionText(m_loopCondition);
    if (!text.empty())
        text += "\\n";
    text += m_succeedOnOne ? "Succeed on one" : "Succeed on all";
    text += "\\n";
    text += m_failOnOne ? "Fail on one" : "Fail on all";
    return text;
}

void Parallel::CheckChildState(IBlackboard*)
{
    if (m_failOnOne ? AnyChildHas(Failure) : EveryChildHas(Failure))
    {
        m_status = Failure;
        return;
    }
    if (m_succeedOnOne ? AnyChildHas(Success) : EveryChildHas(Success))
        m_status = Success;
}

bool Parallel::AnyChildHas(int status) const
{
    for (const std::unique_ptr<Action>& child : m_children)
    {
        if (child && child->GetStatus() == status)
            return true;
    }
    return false;
}

bool Parallel::EveryChildHas(int status) const
{
    // An empty slot never reaches a status, so a list with one cannot finish "on all".
    for (const std::unique_ptr<Action>& child : m_children)
    {
        if (!child || child->GetStatus() != status)
            return false;
    }
    return true;
}
} // namespace BehaviourTree
