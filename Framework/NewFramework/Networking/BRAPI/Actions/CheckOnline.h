#pragma once

#include <memory>

#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

class I_BRSDKApp;

// Succeeds at once when the application says it is online.
class BA_CheckOnline : public BehaviourTree::Leaf
{
public:
    BA_CheckOnline() = default;
    // Not owned.
    explicit BA_CheckOnline(I_BRSDKApp* app) : m_pApp(app) {}
    static std::unique_ptr<BA_CheckOnline> Create(I_BRSDKApp* app);

    void Start(BehaviourTree::IBlackboard* blackboard) override;
    std::unique_ptr<BehaviourTree::Action> clone() const override;

private:
    I_BRSDKApp* m_pApp = nullptr;
};
