#pragma once

#include <memory>

#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

// Succeeds when the last file response's success flag is the expected one.
class BA_CheckFileExists : public BehaviourTree::Leaf
{
public:
    explicit BA_CheckFileExists(bool expected = true) : m_bExpected(expected) {}
    static std::unique_ptr<BA_CheckFileExists> Create(bool expected);
    std::unique_ptr<BehaviourTree::Action> clone() const override;
    void Start(BehaviourTree::IBlackboard* blackboard) override;

private:
    bool m_bExpected;
};
