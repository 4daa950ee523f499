#pragma once

#include <memory>

#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

// Succeeds at once when the blackboard's current login service is the given one.
class BA_CheckLoginServiceType : public BehaviourTree::Leaf
{
public:
    BA_CheckLoginServiceType() = default;
    explicit BA_CheckLoginServiceType(eBRLoginService service) : m_service(service) {}
    static std::unique_ptr<BA_CheckLoginServiceType> Create(eBRLoginService service);

    void Start(BehaviourTree::IBlackboard* blackboard) override;
    std::unique_ptr<BehaviourTree::Action> clone() const override;
    std::string DebugString() const override { return GetLoginServiceStringFromEnum(m_service); }

private:
    eBRLoginService m_service = BRLOGIN_INVALID;
};
