#pragma once

#include <memory>

#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

// Succeeds at once when the blackboard's current service action is the given one.
class BA_CheckServiceActionType : public BehaviourTree::Leaf
{
public:
    BA_CheckServiceActionType() = default;
    explicit BA_CheckServiceActionType(eBRServiceAction action) : m_action(action) {}
    static std::unique_ptr<BA_CheckServiceActionType> Create(eBRServiceAction action);

    void Start(BehaviourTree::IBlackboard* blackboard) override;
    std::unique_ptr<BehaviourTree::Action> clone() const override;
    std::string DebugString() const override { return GetServiceActionStringFromEnum(m_action); }

private:
    eBRServiceAction m_action = BRACTION_INVALID;
};
