#include "Framework/NewFramework/Networking/BRAPI/Actions/HideWebView.h"

#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"
#include "Framework/NewFramework/Networking/BRAPI/WebView/BRLoginWebView.h"

BA_HideWebView::~BA_HideWebView()
{
    if (m_pBlackboard && m_pBlackboard->webView)
        m_pBlackboard->webView->RemoveListener(this);
}

std::unique_ptr<BA_HideWebView> BA_HideWebView::Create()
{
    return std::make_unique<BA_HideWebView>();
}

void BA_HideWebView::Start(BehaviourTree::IBlackboard* blackboard)
{
    m_status = BehaviourTree::Running;
    m_pBlackboard = AsSessionBlackboard(blackboard);
    m_pBlackboard->LogMsg("Hiding WebView..");
    if (!m_pBlackboard->webView)
    {
        m_pBlackboard->LogMsg("No webview currently exists!");
        m_status = BehaviourTree::Failure;
        return;
    }
    m_pBlackboard->webView->Update(0.0f);
    m_pBlackboard->webView->AddListener(this);
    m_pBlackboard->webView->Hide();
}

void BA_HideWebView::Update(BehaviourTree::IBlackboard*, float const& dt)
{
    if (m_status == BehaviourTree::Running && m_pBlackboard->webView)
        m_pBlackboard->webView->Update(dt);
}

void BA_HideWebView::Stop(BehaviourTree::IBlackboard* blackboard)
{
    BehaviourTree::Leaf::Stop(blackboard);
    if (m_pBlackboard && m_pBlackboard->webView)
        m_pBlackboard->webView->RemoveListener(this);
}

std::unique_ptr<BehaviourTree::Action> BA_HideWebView::clone() const
{
    auto copy = std::make_unique<BA_HideWebView>();
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    copy->m_pBlackboard = m_pBlackboard;
    return copy;
}

void BA_HideWebView::WebView_DidHide()
{
    if (m_status == BehaviourTree::Running)
        m_status = BehaviourTree::Success;
}
