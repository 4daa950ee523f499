#pragma once

#include <functional>
#include <memory>

#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

// Hands the blackboard to its function and succeeds; the session binds it to StoreState.
class BA_StoreStateCallback : public BehaviourTree::Leaf
{
public:
    using Function = std::function<void(const BehaviourTree::IBlackboard*)>;

    BA_StoreStateCallback() = default;
    explicit BA_StoreStateCallback(Function function) : m_function(std::move(function)) {}
    static std::unique_ptr<BA_StoreStateCallback> Create(Function function);

    void Start(BehaviourTree::IBlackboard* blackboard) override;
    std::unique_ptr<BehaviourTree::Action> clone() const override;

private:
    Function m_function;
};
