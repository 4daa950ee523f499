#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

// Runs its script in the blackboard's web view.
class BA_WebViewJSInjection : public BehaviourTree::Leaf
{
public:
    explicit BA_WebViewJSInjection(std::string script) : m_sScript(std::move(script)) {}

    void Start(BehaviourTree::IBlackboard* blackboard) override;
    std::unique_ptr<BehaviourTree::Action> clone() const override;

private:
    std::string m_sScript;
};
