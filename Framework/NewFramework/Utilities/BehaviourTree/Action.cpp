#include "Framework/NewFramework/Utilities/BehaviourTree/Action.h"

#include "Framework/NewFramework/Utilities/BehaviourTree/BHTreeDebugger.h"

namespace BehaviourTree
{
bool ShouldLoop(int status, int condition)
{
    if (status == Failure)
        return condition == LoopOnFailure || condition == LoopAlways;
    if (status == Success)
        return condition == LoopOnSuccess || condition == LoopAlways;
    return false;
}

const char* StatusText(int status)
{
    switch (status)
    {
    case Running:
        return "Running";
    case Success:
        return "Success";
    case Failure:
        return "Failure";
    default:
        return "";
    }
}

const char* LoopConditionText(int condition)
{
    switch (condition)
    {
    case LoopOnSuccess:
        return "Loop on success";
    case LoopOnFailure:
        return "Loop on failure";
    case LoopAlways:
        return "Looping";
    default:
        return "";
    }
}

void Action::Stop(IBlackboard*)
{
    if (m_status != NotRunning)
        m_lastStatus = m_status;
    m_status = NotRunning;
}

void Action::Update(IBlackboard*, float const&) {}

std::string Action::DebugString() const
{
    return {};
}

void Action::PrintTreeUsingThisAsRoot(ILoggingComponent* logger) const
{
    BHTreeDebugger::PrintTreeState(this, logger, 2);
}

void Action::GraphTreeUsingThisAsRoot(ILoggingComponent* logger, bool useLastStatus) const
{
    BHTreeDebugger::GraphTreeState(this, logger, useLastStatus);
}
} // namespace BehaviourTree
