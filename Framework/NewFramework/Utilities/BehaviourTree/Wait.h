#pragma once

#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

namespace BehaviourTree
{
// Runs for a time, then succeeds; never fails. The time is the minimum, or, when a maximum
// is given, drawn anew at each start between the minimum and the maximum.
class Wait : public Leaf
{
public:
    // Seconds; a maximum of 0 waits exactly the minimum.
    Wait(float minimum, float maximum) : m_minimum(minimum), m_maximum(maximum) {}

    void Start(IBlackboard* blackboard) override;
    void Update(IBlackboard* blackboard, float const& dt) override;
    // Copies every field, statuses and elapsed time included.
    std::unique_ptr<Action> clone() const override;
    std::string DebugString() const override;

private:
    float m_minimum;
    float m_maximum;
    float m_elapsed = 0.0f;
    float m_target = 0.0f;
};
} // namespace BehaviourTree
