#pragma once

#include <memory>

#include "Framework/NewFramework/Networking/BRAPI/WebView/BRLoginWebviewListener.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

class BRSessionBlackboard;

// Waits for the page to ask for a provider action and leaves it on the blackboard.
class BA_WebviewRequestListener : public BehaviourTree::Leaf, public I_BRLoginWebviewListener
{
public:
    ~BA_WebviewRequestListener() override;
    static std::unique_ptr<BA_WebviewRequestListener> Create();

    void Start(BehaviourTree::IBlackboard* blackboard) override;
    void Stop(BehaviourTree::IBlackboard* blackboard) override;
    std::unique_ptr<BehaviourTree::Action> clone() const override;

    void WebView_ServiceActionRequested(const eBRLoginService& service, const eBRServiceAction& action) override;

private:
    BRSessionBlackboard* m_pBlackboard = nullptr;
};
