#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Framework/NewFramework/Utilities/BehaviourTree/Action.h"

namespace BehaviourTree
{
// A node that runs an ordered list of children it owns. Sequence and Selector walk the list;
// a loop condition makes them restart themselves once they finish.
class Composite : public Action
{
public:
    // Appends a child; the composite owns it. Answers the composite, so trees build in one expression.
    Composite& AddChild(std::unique_ptr<Action> child);

    void Start(IBlackboard* blackboard) override;
    void Update(IBlackboard* blackboard, float const& dt) override;
    void Stop(IBlackboard* blackboard) override;

    size_t GetChildCount() const { return m_children.size(); }
    const Action* GetChild(size_t index) const { return m_children[index].get(); }
    LoopCondition GetLoopCondition() const { return m_loopCondition; }

protected:
    explicit Composite(LoopCondition loopCondition) : m_loopCondition(loopCondition) {}

    // Sets this node's status from the current child's, moving on to further children as the kind says.
    virtual void CheckChildState(IBlackboard* blackboard) = 0;
    // Restarts this node when it finished in a way its loop condition repeats.
    void CheckLoop(IBlackboard* blackboard);
    // The current child, or null when the index is past the list or the slot is empty.
    Action* CurrentChild() const;
    // Moves past children that end with `passThrough` (within this one call) and takes the
    // status of the first child that does not; after the last child, takes `passThrough`.
    void AdvanceWhileChildrenEndWith(Status passThrough, IBlackboard* blackboard);
    // Gives `copy` clones of this node's children, in order.
    void CloneChildrenInto(Composite& copy) const;

    std::vector<std::unique_ptr<Action>> m_children;
    uint32_t m_currentIndex = 0;
    LoopCondition m_loopCondition;
};
} // namespace BehaviourTree
