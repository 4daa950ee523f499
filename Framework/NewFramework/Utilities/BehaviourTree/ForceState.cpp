#include "Framework/NewFramework/Utilities/BehaviourTree/ForceState.h"

namespace BehaviourTree
{
ForceState::ForceState(std::unique_ptr<Action> child, int forcedStatus)
    : Decorator(std::move(child)), m_forcedStatus(forcedStatus)
{
}

std::unique_ptr<Action> ForceState::clone() const
{
    return std::make_unique<ForceState>(CloneChild(), m_forcedStatus);
}

std::string ForceState::DebugString() const
{
    return StatusText(m_forcedStatus);
}

void ForceState::CheckChildState(IBlackboard*)
{
    m_status = m_child->GetStatus() == Running ? static_cast<int>(Running) : m_forcedStatus;
}
} // namespace BehaviourTree
