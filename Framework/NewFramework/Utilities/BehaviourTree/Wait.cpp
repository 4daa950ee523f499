#include "Framework/NewFramework/Utilities/BehaviourTree/Wait.h"

#include <sstream>

#include "Framework/NewFramework/Utilities/BehaviourTree/UnitRandom.h"

namespace BehaviourTree
{
void Wait::Start(IBlackboard*)
{
    m_status = Running;
    m_target = m_minimum;
    if (m_maximum != 0.0f)
        m_target = m_minimum + detail::DrawUnitRandom() * (m_maximum - m_minimum);
    m_elapsed = 0.0f;
}

void Wait::Update(IBlackboard*, float const& dt)
{
    m_elapsed += dt;
    m_status = m_elapsed >= m_target ? Success : Running;
}

std::unique_ptr<Action> Wait::clone() const
{
    auto copy = std::make_unique<Wait>(m_minimum, m_maximum);
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    copy->m_elapsed = m_elapsed;
    copy->m_target = m_target;
    return copy;
}

std::string Wait::DebugString() const
{
    std::ostringstream text;
    text << "min: " << m_minimum << ", max: " << m_maximum;
    return text.str();
}
} // namespace BehaviourTree
