#include "Framework/NewFramework/Utilities/BehaviourTree/RandomDecorator.h"

#include "Framework/NewFramework/Utilities/BehaviourTree/UnitRandom.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace BehaviourTree
{
RandomDecorator::RandomDecorator(std::unique_ptr<Action> child, float probability)
    : Decorator(std::move(child)), m_probability(probability)
{
}

void RandomDecorator::Start(IBlackboard* blackboard)
{
    // The draw is made even without a child, so the random sequence does not depend on the tree's shape.
    const float u = detail::DrawUnitRandom();
    if (!m_child || m_probability < u)
    {
        m_status = Failure;
        return;
    }
    m_child->Start(blackboard);
    CheckChildState(blackboard);
}

std::unique_ptr<Action> RandomDecorator::clone() const
{
    return std::make_unique<RandomDecorator>(CloneChild(), m_probability);
}

std::string RandomDecorator::DebugString() const
{
    return "P = " + StringHelper::ValueToString(m_probability);
}
} // namespace BehaviourTree
