#include "Framework/NewFramework/Utilities/BehaviourTree/NotDecorator.h"

namespace BehaviourTree
{
std::unique_ptr<Action> NotDecorator::clone() const
{
    return std::make_unique<NotDecorator>(CloneChild());
}

void NotDecorator::CheckChildState(IBlackboard*)
{
    switch (m_child->GetStatus())
    {
    case Running:
        m_status = Running;
        break;
    case Failure:
        m_status = Success;
        break;
    default:
        m_status = Failure;
        break;
    }
}
} // namespace BehaviourTree
