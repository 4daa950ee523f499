#pragma once

#include <memory>

#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientTypes.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

// Succeeds when the game's answer to the conflict is the expected one.
class BA_CheckResolutionMode : public BehaviourTree::Leaf
{
public:
    explicit BA_CheckResolutionMode(BRConflictResolutionType expected = BRCONFLICT_UNRESOLVED) : m_expected(expected) {}
    static std::unique_ptr<BA_CheckResolutionMode> Create(BRConflictResolutionType expected);
    std::unique_ptr<BehaviourTree::Action> clone() const override;
    void Start(BehaviourTree::IBlackboard* blackboard) override;

private:
    BRConflictResolutionType m_expected;
};
