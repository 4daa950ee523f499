#pragma once

#include <memory>

#include "Framework/NewFramework/Networking/BRAPI/BRLoginService.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

class BRSessionBlackboard;

// Asks a provider's adaptor to sign its user in and waits for the answer. While a provider shows
// its own sign-in interface, a close of the login web view by hand is not allowed to end it.
class BA_AuthenticateService : public BehaviourTree::Leaf, public I_BRLoginServiceObserver
{
public:
    BA_AuthenticateService() = default;
    BA_AuthenticateService(eBRLoginService service, eBRServiceAuthMethod method) : m_service(service), m_method(method)
    {
    }
    ~BA_AuthenticateService() override;
    static std::unique_ptr<BA_AuthenticateService> Create(eBRLoginService service, eBRServiceAuthMethod method);

    void Start(BehaviourTree::IBlackboard* blackboard) override;
    // Gives the web view's close back and leaves the adaptor's observers.
    void Stop(BehaviourTree::IBlackboard* blackboard) override;
    std::unique_ptr<BehaviourTree::Action> clone() const override;
    std::string DebugString() const override;

    // Ignored unless running; 0 succeeds, 1 fails, anything else keeps waiting.
    void OnServiceLogin(const eBRServiceLoginResult& result) override;

private:
    I_BRLoginService* m_pAdaptor = nullptr; // found at Start; not owned
    eBRLoginService m_service = BRLOGIN_INVALID;
    eBRServiceAuthMethod m_method = BRAUTH_NO_UI;
    BRSessionBlackboard* m_pBlackboard = nullptr;
};
