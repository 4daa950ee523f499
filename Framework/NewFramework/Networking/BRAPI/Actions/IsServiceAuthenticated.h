#pragma once

#include <memory>

#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

// Succeeds at once when the provider has a signed-in user.
class BA_IsServiceAuthenticated : public BehaviourTree::Leaf
{
public:
    BA_IsServiceAuthenticated() = default;
    explicit BA_IsServiceAuthenticated(eBRLoginService service) : m_service(service) {}
    static std::unique_ptr<BA_IsServiceAuthenticated> Create(eBRLoginService service);

    void Start(BehaviourTree::IBlackboard* blackboard) override;
    std::unique_ptr<BehaviourTree::Action> clone() const override;
    std::string DebugString() const override;

private:
    eBRLoginService m_service = BRLOGIN_INVALID;
};
