#pragma once

#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

namespace BehaviourTree
{
// Succeeds at once with the given probability (0 ... 1), fails at once otherwise.
class Decider : public Leaf
{
public:
    explicit Decider(float probability) : m_probability(probability) {}

    void Start(IBlackboard* blackboard) override;
    // Copies every field, statuses included.
    std::unique_ptr<Action> clone() const override;
    std::string DebugString() const override;

private:
    float m_probability;
};
} // namespace BehaviourTree
