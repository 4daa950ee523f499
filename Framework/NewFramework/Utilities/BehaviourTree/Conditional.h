#pragma once

#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

namespace BehaviourTree
{
// Selects the conditional leaf that tests a stored boolean.
struct ABool
{
};

template <typename Kind> class Conditional;

// Succeeds at once when its value is true, fails at once otherwise.
template <> class Conditional<ABool> : public Leaf
{
public:
    explicit Conditional(bool value) : m_value(value) {}

    void Start(IBlackboard*) override { m_status = m_value ? Success : Failure; }

    // Copies every field, statuses included.
    std::unique_ptr<Action> clone() const override
    {
        auto copy = std::make_unique<Conditional<ABool>>(m_value);
        copy->m_status = m_status;
        copy->m_lastStatus = m_lastStatus;
        return copy;
    }

    bool GetValue() const { return m_value; }

private:
    bool m_value;
};
} // namespace BehaviourTree
