#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Networking/BRAPI/WebView/BRLoginWebviewListener.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

class BRSessionBlackboard;
class I_BRSDKApp;

// Shows the login or profile page in a new web view and runs until the page reports a login
// (success), a failure, a close by hand or does not load in time (failure). Takes the page's user
// updates while it runs.
class BA_ShowWebView : public BehaviourTree::Leaf, public I_BRLoginWebviewListener
{
public:
    // Seconds the page has to report that it loaded.
    static constexpr float kLoadFailSafe = 600.0f;

    BA_ShowWebView() = default;
    // The adaptor is not owned.
    BA_ShowWebView(I_BRSDKApp* app, std::string url, int width, int height)
        : m_pApp(app), m_sUrl(std::move(url)), m_iWidth(width), m_iHeight(height)
    {
    }
    ~BA_ShowWebView() override;
    static std::unique_ptr<BA_ShowWebView> Create(I_BRSDKApp* app, const std::string& url, int width, int height);

    void Start(BehaviourTree::IBlackboard* blackboard) override;
    void Update(BehaviourTree::IBlackboard* blackboard, float const& dt) override;
    void Stop(BehaviourTree::IBlackboard* blackboard) override;
    std::unique_ptr<BehaviourTree::Action> clone() const override;

    void WebView_DidLoad() override;
    void WebView_ManualClose() override;
    void WebView_LoginFailed() override;
    void WebView_LoginSucceeded(const std::string& data, bool isNew, const std::string& url) override;
    void WebView_UpdateUser(const std::string& data) override;

private:
    void SendLoadEvent(int success) const;
    void Fail(BRErrorType type, const std::string& reason, const std::string& fix);

    I_BRSDKApp* m_pApp = nullptr;
    std::string m_sUrl;
    int m_iWidth = 0;
    int m_iHeight = 0;
    BRSessionBlackboard* m_pBlackboard = nullptr;
    float m_fTimeLeft = kLoadFailSafe;
    bool m_bPageLoaded = false;
};
