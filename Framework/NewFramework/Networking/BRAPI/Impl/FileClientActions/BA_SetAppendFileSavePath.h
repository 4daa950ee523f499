#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

// Sets the suffix under which the transfer's downloads are stored (".theirs" in a conflict).
class BA_SetAppendFileSavePath : public BehaviourTree::Leaf
{
public:
    explicit BA_SetAppendFileSavePath(std::string suffix = "") : m_sSuffix(std::move(suffix)) {}
    static std::unique_ptr<BA_SetAppendFileSavePath> Create(const std::string& suffix);
    std::unique_ptr<BehaviourTree::Action> clone() const override;
    void Start(BehaviourTree::IBlackboard* blackboard) override;

private:
    std::string m_sSuffix;
};
