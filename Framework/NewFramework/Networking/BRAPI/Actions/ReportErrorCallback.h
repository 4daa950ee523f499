#pragma once

#include <functional>
#include <memory>

#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

struct BRError;

// Hands the blackboard's error to its function and succeeds; the session binds it to ReportError.
class BA_ReportErrorCallback : public BehaviourTree::Leaf
{
public:
    using Function = std::function<void(const BRError&)>;

    BA_ReportErrorCallback() = default;
    explicit BA_ReportErrorCallback(Function function) : m_function(std::move(function)) {}
    static std::unique_ptr<BA_ReportErrorCallback> Create(Function function);

    void Start(BehaviourTree::IBlackboard* blackboard) override;
    std::unique_ptr<BehaviourTree::Action> clone() const override;

private:
    Function m_function;
};
