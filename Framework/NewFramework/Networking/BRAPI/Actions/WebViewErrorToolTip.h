#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

// Shows the blackboard's error next to the current provider's button on the page.
class BA_WebViewErrorToolTip : public BehaviourTree::Leaf
{
public:
    static std::unique_ptr<BA_WebViewErrorToolTip> Create();

    void Start(BehaviourTree::IBlackboard* blackboard) override;
    std::unique_ptr<BehaviourTree::Action> clone() const override;

    // The page's element id of the provider's button; empty for providers without one.
    static std::string ElementIdFor(eBRLoginService service);
};
