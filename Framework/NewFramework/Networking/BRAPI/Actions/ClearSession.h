#pragma once

#include <memory>

#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

// Empties the blackboard's token and user and succeeds; the token file is not touched.
class BA_ClearSession : public BehaviourTree::Leaf
{
public:
    void Start(BehaviourTree::IBlackboard* blackboard) override;
    std::unique_ptr<BehaviourTree::Action> clone() const override;
};
