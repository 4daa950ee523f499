#pragma once

#include "Framework/NewFramework/Utilities/BehaviourTree/Composite.h"

namespace BehaviourTree
{
// Runs all its children at once. Failure is decided before success; a Parallel never loops
// (its loop condition only shows in the debugger).
class Parallel : public Composite
{
public:
    // succeedOnOne: succeed when one child succeeds (else when all do); failOnOne likewise for failure.
    Parallel(LoopCondition loopCondition, bool succeedOnOne, bool failOnOne);
    static std::unique_ptr<Parallel> Create(LoopCondition const& loopCondition, bool succeedOnOne, bool failOnOne);

    void Start(IBlackboard* blackboard) override;
    void Update(IBlackboard* blackboard, float const& dt) override;
    void Stop(IBlackboard* blackboard) override;
    std::unique_ptr<Action> clone() const override;
    std::string DebugString() const override;

protected:
    void CheckChildState(IBlackboard* blackboard) override;

private:
    // Whether some child, or every child, has the status.
    bool AnyChildHas(int status) const;
    bool EveryChildHas(int status) const;

    bool m_succeedOnOne;
    bool m_failOnOne;
};
} // namespace BehaviourTree
