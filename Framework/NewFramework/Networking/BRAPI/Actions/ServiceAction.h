#pragma once

#include "Framework/NewFramework/Networking/BRAPI/Actions/HttpRequestAction.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"

class I_BRLoginService;

// Sends a provider's login, create or zelk request and stores what comes back on the blackboard.
// A service or action of -2 is the blackboard's current one, read when used.
class BA_ServiceAction : public BA_HttpRequestAction
{
public:
    BA_ServiceAction() = default;
    BA_ServiceAction(eBRLoginService service, eBRServiceAction action) : m_service(service), m_action(action) {}
    static std::unique_ptr<BA_ServiceAction> Create(eBRLoginService service, eBRServiceAction action);

    void Start(BehaviourTree::IBlackboard* blackboard) override;
    std::unique_ptr<BehaviourTree::Action> clone() const override;
    std::string DebugString() const override;

    eBRServiceAction GetAction() const;
    eBRLoginService GetService() const;

protected:
    std::string HttpCallbackKey() const override;
    BRMessage ConstructMessage() override;
    std::map<std::string, std::string> ConstructHeader() override { return {}; }
    std::string ConstructUrl() override;
    void ParseResponse(const BRMessageResponse& response) override;

private:
    I_BRLoginService* m_pAdaptor = nullptr; // found at Start; not owned
    eBRLoginService m_service = BRLOGIN_INVALID;
    eBRServiceAction m_action = BRACTION_INVALID;
};
