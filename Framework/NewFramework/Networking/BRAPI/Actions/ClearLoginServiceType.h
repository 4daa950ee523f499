#pragma once

#include <memory>

#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

// Sets the blackboard's current login service to -1 and succeeds.
class BA_ClearLoginServiceType : public BehaviourTree::Leaf
{
public:
    void Start(BehaviourTree::IBlackboard* blackboard) override;
    std::unique_ptr<BehaviourTree::Action> clone() const override;
};
