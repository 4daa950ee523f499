#pragma once

#include <memory>

#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

// Replaces the blackboard's error with its own and succeeds.
class BA_SetError : public BehaviourTree::Leaf
{
public:
    BA_SetError() = default;
    explicit BA_SetError(const BRError& error) : m_error(error) {}
    static std::unique_ptr<BA_SetError> Create(const BRError& error);

    void Start(BehaviourTree::IBlackboard* blackboard) override;
    std::unique_ptr<BehaviourTree::Action> clone() const override;
    std::string DebugString() const override { return m_error.m_sTypeText; }

private:
    BRError m_error;
};
