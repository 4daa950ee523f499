#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

// Succeeds at once when the blackboard error's type text is the given one.
class BA_CheckErrorType : public BehaviourTree::Leaf
{
public:
    BA_CheckErrorType() = default;
    explicit BA_CheckErrorType(std::string typeText) : m_sTypeText(std::move(typeText)) {}
    static std::unique_ptr<BA_CheckErrorType> Create(const std::string& typeText);

    void Start(BehaviourTree::IBlackboard* blackboard) override;
    std::unique_ptr<BehaviourTree::Action> clone() const override;
    std::string DebugString() const override { return m_sTypeText; }

private:
    std::string m_sTypeText;
};
