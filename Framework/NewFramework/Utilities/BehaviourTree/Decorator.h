#pragma once

#include <memory>

#include "Framework/NewFramework/Utilities/BehaviourTree/Action.h"

namespace BehaviourTree
{
// A node that wraps one child it owns and derives its status from the child's. The plain
// Decorator passes the child's status through; the kinds below change it.
class Decorator : public Action
{
public:
    explicit Decorator(std::unique_ptr<Action> child);

    void Start(IBlackboard* blackboard) override;
    void Update(IBlackboard* blackboard, float const& dt) override;
    void Stop(IBlackboard* blackboard) override;
    std::unique_ptr<Action> clone() const override;

    const Action* GetChild() const { return m_child.get(); }

protected:
    // Sets this node's status from the child's; called only while there is a child.
    virtual void CheckChildState(IBlackboard* blackboard);
    std::unique_ptr<Action> CloneChild() const;

    std::unique_ptr<Action> m_child;
};
} // namespace BehaviourTree
