#include "Framework/NewFramework/Utilities/BehaviourTree/Decider.h"

#include "Framework/NewFramework/Utilities/BehaviourTree/UnitRandom.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace BehaviourTree
{
void Decider::Start(IBlackboard*)
{
    m_status = m_probability >= detail::DrawUnitRandom() ? Success : Failure;
}

std::unique_ptr<Action> Decider::clone() const
{
    auto copy = std::make_unique<Decider>(m_probability);
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    return copy;
}

std::string Decider::DebugString() const
{
    return "P = " + StringHelper::ValueToString(m_probability);
}
} // namespace BehaviourTree
