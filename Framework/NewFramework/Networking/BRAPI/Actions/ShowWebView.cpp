#include "Framework/NewFramework/Networking/BRAPI/Actions/ShowWebView.h"

#include <stdexcept>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/HttpRequestAction.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSDKApp.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/BRAPI/WebView/BRLoginQuery.h"
#include "Framework/NewFramework/Networking/BRAPI/WebView/BRLoginWebView.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONText.h"

BA_ShowWebView::~BA_ShowWebView()
{
    if (m_pBlackboard && m_pBlackboard->webView)
        m_pBlackboard->webView->RemoveListener(this);
}

std::unique_ptr<BA_ShowWebView> BA_ShowWebView::Create(I_BRSDKApp* app, const std::string& url, int width, int height)
{
    return std::make_unique<BA_ShowWebView>(app, url, width, height);
}

void BA_ShowWebView::Start(BehaviourTree::IBlackboard* blackboard)
{
    // Running, with the fail-safe.
    m_status = BehaviourTree::Running;
    m_fTimeLeft = kLoadFailSafe;
    m_bPageLoaded = false;
    m_pBlackboard = AsSessionBlackboard(blackboard);

    m_pBlackboard->LogMsg("Showing Web View..");
    m_pBlackboard->webViewShown = true;

    // A new bridge; the previous one goes.
    m_pBlackboard->webView.reset(Create_BRLoginWebview(m_pBlackboard->appID, m_pBlackboard->skuID,
                                                       m_pBlackboard->privateKey, m_pBlackboard->accessToken,
                                                       m_pBlackboard->user, m_pBlackboard->providerIDs));
    if (!m_pBlackboard->webView)
    {
        m_status = BehaviourTree::Failure;
        return;
    }

    // Listening.
    m_pBlackboard->webView->AddListener(this);

    // The page's query.
    BRSessionImpl* session = m_pBlackboard->session;
    C_BRLoginQuery query(m_sUrl);
    query.AddField("platform", "steam")
        .AddField("locale", m_pApp ? m_pApp->GetLanguageCode() : std::string("en"))
        .AddField("version", m_pApp ? m_pApp->GetVersionCode() : 0)
        .AddField("supports", session ? session->GetSupportedInterfaceTags() : std::string())
        .AddField("agegate", m_pApp ? m_pApp->GetAgeGate() : -1);

    // Shown around the session's focal point.
    uint16_t x = 0;
    uint16_t y = 0;
    if (session)
        session->GetScreenFocalPoint(x, y);
    m_pBlackboard->webView->ShowWithQuery(query, x, y, static_cast<uint16_t>(m_iWidth),
                                          static_cast<uint16_t>(m_iHeight));
}

void BA_ShowWebView::Update(BehaviourTree::IBlackboard*, float const& dt)
{
    if (m_status != BehaviourTree::Running)
        return;

    // The web view's own frame.
    if (m_pBlackboard->webView)
        m_pBlackboard->webView->Update(dt);

    // Loaded: the fail-safe is off.
    if (m_status != BehaviourTree::Running || m_bPageLoaded)
        return;

    // The fail-safe.
    m_fTimeLeft -= dt;
    if (m_fTimeLeft <= 0.0f)
    {
        LOG_ERROR("BA_ShowWebView: hit timeout fail-safe (%fs)", static_cast<double>(kLoadFailSafe));
        m_pBlackboard->m_error = BRError(BRERROR_HTTP, "Webview Error", std::string(), "hit timeout fail-safe", -1);
        m_pBlackboard->LogMsg("hit timeout fail-safe");
        m_status = BehaviourTree::Failure;
    }
}

void BA_ShowWebView::Stop(BehaviourTree::IBlackboard* blackboard)
{
    BehaviourTree::Leaf::Stop(blackboard);
    if (m_pBlackboard && m_pBlackboard->webView)
    {
        m_pBlackboard->webView->Update(0.0f);
        m_pBlackboard->webView->RemoveListener(this);
    }
}

std::unique_ptr<BehaviourTree::Action> BA_ShowWebView::clone() const
{
    auto copy = std::make_unique<BA_ShowWebView>(m_pApp, m_sUrl, m_iWidth, m_iHeight);
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    copy->m_pBlackboard = m_pBlackboard;
    copy->m_fTimeLeft = m_fTimeLeft;
    copy->m_bPageLoaded = m_bPageLoaded;
    return copy;
}

void BA_ShowWebView::WebView_DidLoad()
{
    if (m_status != BehaviourTree::Running)
        return;
    SendLoadEvent(1);
    m_bPageLoaded = true;
}

void BA_ShowWebView::WebView_ManualClose()
{
    if (m_status != BehaviourTree::Running || !m_pBlackboard->manualCloseAllowed)
        return;
    m_pBlackboard->LogMsg("Webview: Will CLose");
    Fail(BRERROR_WEBVIEW_CLOSED, "Webview Closed", "Webview: Manual Close");
    m_pBlackboard->LogMsg("Webview: Manual Close");
}

void BA_ShowWebView::WebView_LoginFailed()
{
    if (m_status != BehaviourTree::Running)
        return;
    SendLoadEvent(0);
    Fail(BRERROR_HTTP, "Webview Error", "Webview: Login failed");
    m_pBlackboard->LogMsg("Webview: Login failed");
}

void BA_ShowWebView::WebView_LoginSucceeded(const std::string& data, bool isNew, const std::string& url)
{
    if (m_status != BehaviourTree::Running)
        return;

    m_pBlackboard->LogMsg("Webview: Reported a successful login");

    // The page hands the signed reply in base64.
    std::string decoded;
    if (!base64_to_string(data, decoded))
    {
        BA_HttpRequestAction::SendNetworkingError(BRNetworkingErrorType::kParse, "Couldn't decode session token", url);
        m_pBlackboard->LogMsg("Webview: Couldn't decode session token");
        Fail(BRERROR_PARSE, "Http Response parse error", "Couldn't decode session token");
        return;
    }

    try
    {
        // The envelope.
        BRMessageResponse response;
        const bool read = BRJSON::TryParse(response, decoded);

        // Trusted only once its signature holds.
        if (read && response.error.type.empty())
        {
            if (!BRSignature::Verify(std::string(), m_pBlackboard->privateKey, response.data, response.sig))
            {
                BA_HttpRequestAction::SendNetworkingError(BRNetworkingErrorType::kSecurity, "WebviewLoginSuccess", url);
                m_pBlackboard->LogMsg("Webview: Couldn't verify response signature: " + response.sig);
                Fail(BRERROR_SIGNATURE, "Security Error", "Couldn't verify response signature");
                return;
            }
            BRResponseLogin login;
            if (!BRJSON::TryParse(login, response.data))
                throw std::runtime_error("Failed to parse BRResponseLogin");
            m_pBlackboard->accessToken = BRAccessToken(login.session);
            m_pBlackboard->user = login.user;
            m_pBlackboard->newUser = isNew;
            m_pBlackboard->sessionLoginService = BRLOGIN_EMAIL;
            m_status = BehaviourTree::Success;
            return;
        }

        // Unreadable, or the service's error.
        BRError error(BRERROR_SERVICE, std::string(), std::string(), std::string(), -1);
        if (!response.error.type.empty())
            error.m_sTypeText = response.error.type;
        if (!response.error.details.reason.empty())
            error.m_sReason = response.error.details.reason;
        if (!response.error.details.fix.empty())
            error.m_sFix = response.error.details.fix;
        m_pBlackboard->m_error = error;
        if (response.error.type.empty())
        {
            m_pBlackboard->LogMsg("Webview: Couldn't parse response");
            BA_HttpRequestAction::SendNetworkingError(BRNetworkingErrorType::kParse, "WebviewLoginSuccess", url);
        }
        else
        {
            m_pBlackboard->LogMsg("Webview: Server reported an error: \n\t Type: " + response.error.type +
                                  "\n\t Reason: " + response.error.details.reason +
                                  "\n\t Fix: " + response.error.details.fix);
            BA_HttpRequestAction::SendNetworkingError(BRNetworkingErrorType::kZelk, response.error.type, url);
        }
        m_status = BehaviourTree::Failure;
    }
    catch (const std::runtime_error& exception)
    {
        BA_HttpRequestAction::SendNetworkingError(BRNetworkingErrorType::kParse, exception.what(), url);
        m_pBlackboard->LogMsg(std::string("Webview: ") + exception.what());
        Fail(BRERROR_PARSE, "Http Response parse error", exception.what());
    }
    catch (const std::exception& exception)
    {
        BA_HttpRequestAction::SendNetworkingError(BRNetworkingErrorType::kParse, exception.what(), url);
        Fail(BRERROR_PARSE, "Http Response parse error", exception.what());
    }
}

void BA_ShowWebView::WebView_UpdateUser(const std::string& data)
{
    if (m_status != BehaviourTree::Running)
        return;
    m_pBlackboard->LogMsg("Webview: Requested User details be updated");
    std::string decoded;
    if (!base64_to_string(data, decoded))
    {
        m_pBlackboard->LogMsg("Webview: Couldn't decode session token");
        return;
    }
    BRResponseUserCurrent current;
    if (!BRJSON::TryParse(current, decoded))
    {
        m_pBlackboard->LogMsg("Webview: Failed to parse BRResponseUserCurrent");
        return;
    }
    m_pBlackboard->user = current.user;
}

void BA_ShowWebView::SendLoadEvent(int success) const
{
    REZodedudadData data("BRWebviewLoad");
    data.AddPair("timePassed", static_cast<int>(kLoadFailSafe - m_fTimeLeft))
        .AddPair("url", m_sUrl)
        .AddPair("success", success);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Framework, 2);
}

void BA_ShowWebView::Fail(BRErrorType type, const std::string& reason, const std::string& fix)
{
    m_pBlackboard->m_error = BRError(type, reason, std::string(), fix, -1);
    m_status = BehaviourTree::Failure;
}
