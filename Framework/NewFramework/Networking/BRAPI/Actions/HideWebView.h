#pragma once

#include <memory>

#include "Framework/NewFramework/Networking/BRAPI/WebView/BRLoginWebviewListener.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

class BRSessionBlackboard;

// Hides the blackboard's web view and succeeds once it has faded out.
class BA_HideWebView : public BehaviourTree::Leaf, public I_BRLoginWebviewListener
{
public:
    ~BA_HideWebView() override;
    static std::unique_ptr<BA_HideWebView> Create();

    void Start(BehaviourTree::IBlackboard* blackboard) override;
    void Update(BehaviourTree::IBlackboard* blackboard, float const& dt) override;
    void Stop(BehaviourTree::IBlackboard* blackboard) override;
    std::unique_ptr<BehaviourTree::Action> clone() const override;

    void WebView_DidHide() override;

private:
    BRSessionBlackboard* m_pBlackboard = nullptr;
};
