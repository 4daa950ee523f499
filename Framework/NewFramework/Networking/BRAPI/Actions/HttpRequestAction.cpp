#include "Framework/NewFramework/Networking/BRAPI/Actions/HttpRequestAction.h"

#include <stdexcept>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRModule.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONText.h"

BA_HttpRequestAction::~BA_HttpRequestAction()
{
    DisarmCallback();
}

void BA_HttpRequestAction::Start(BehaviourTree::IBlackboard* blackboard)
{
    m_status = BehaviourTree::Running;
    m_pBlackboard = AsSessionBlackboard(blackboard);
}

void BA_HttpRequestAction::Stop(BehaviourTree::IBlackboard* blackboard)
{
    BehaviourTree::Leaf::Stop(blackboard);
    DisarmCallback();
}

void BA_HttpRequestAction::Update(BehaviourTree::IBlackboard*, float const&) {}

std::string BA_HttpRequestAction::DebugString() const
{
    return std::string();
}

void BA_HttpRequestAction::SendHttpRequest()
{
    // What the concrete leaf sends.
    const BRMessage message = ConstructMessage();
    std::map<std::string, std::string> headers = ConstructHeader();
    const std::string url = ConstructUrl();
    const HTTP_METHOD method = GetHTTPMethod();

    // The body.
    const std::string body = BRJSON::Serialise(message);

    // The callback object, alive until it has delivered.
    auto functor = std::make_shared<HttpCallbackFunctor>();
    functor->m_self = functor;
    functor->m_function = [this](const SHttpRequest& request)
    {
        if (request.m_iState == SHttpRequest::STATE_COMPLETE)
            HttpComplete(request);
        else
            HttpFailed(request);
    };
    m_callbackObject = functor;

    // Sent, with 15 s for the whole transfer.
    SHttpTimeoutOptions timeouts;
    timeouts.m_iTotalTimeout = 15;
    const int id = BREndpoints::sendMessage(url, headers, body, HttpCallbackKey(), method, functor.get(), timeouts);

    // Nothing could be sent: no reply will come.
    if (id == 0)
    {
        functor->m_function = nullptr;
        functor->m_self.reset();
        m_pBlackboard->LogMsg("Failed sending message to " + url);
        m_pBlackboard->m_error =
            BRError(BRERROR_HTTP, "Http Request Error", std::string(), "Couldn't send Http request", -1);
        m_status = BehaviourTree::Failure;
    }
}

void BA_HttpRequestAction::HttpComplete(const SHttpRequest& request)
{
    // Only the reply this leaf waits for.
    if (m_status != BehaviourTree::Running || request.m_sCallbackKey != HttpCallbackKey())
        return;
    const std::string key = HttpCallbackKey();

    // Every failure below is the leaf's.
    try
    {
        // The envelope.
        BRMessageResponse response;
        const bool read = BRJSON::TryParse(response, request.GetDownloadedDataStr());

        // A reply to trust only once its signature holds.
        if (read && response.error.type.empty())
        {
            if (BRSignature::Verify(std::string(), m_pBlackboard->privateKey, response.data, response.sig))
            {
                ParseResponse(response);
                m_status = BehaviourTree::Success;
                return;
            }
            m_pBlackboard->LogMsg("HttpRequest: Couldn't verify response signature (Callback Key: " + key +
                                  ", Signature: " + response.sig + ")");
            m_pBlackboard->m_error =
                BRError(BRERROR_SIGNATURE, "Security Error", std::string(), "Couldn't verify response signature", -1);
            SendNetworkingError(BRNetworkingErrorType::kSecurity, "Invalid Payload", request.m_sURL);
            m_status = BehaviourTree::Failure;
            return;
        }

        // Unreadable, or the service reported an error.
        if (response.error.type.empty())
        {
            m_pBlackboard->LogMsg("HttpRequest: Couldn't parse response (Callback Key: " + key + ")");
            SendNetworkingError(BRNetworkingErrorType::kParse, "couldn't parse response", request.m_sURL);
        }
        else
        {
            m_pBlackboard->LogMsg("HttpRequest: Server reported an error: \n\t Type: " + response.error.type +
                                  "\n\t Reason: " + response.error.details.reason +
                                  "\n\t Fix: " + response.error.details.fix);
            SendNetworkingError(BRNetworkingErrorType::kZelk, response.error.type, request.m_sURL);
        }
        BRError error(BRERROR_SERVICE, std::string(), std::string(), std::string(), -1);
        if (!response.error.type.empty())
            error.m_sTypeText = response.error.type;
        if (!response.error.details.reason.empty())
            error.m_sReason = response.error.details.reason;
        if (!response.error.details.fix.empty())
            error.m_sFix = response.error.details.fix;
        m_pBlackboard->m_error = error;
        m_status = BehaviourTree::Failure;
    }
    catch (const std::exception& exception)
    {
        // The concrete leaf could not read the data.
        SendNetworkingError(BRNetworkingErrorType::kParse, exception.what(), request.m_sURL);
        m_pBlackboard->LogMsg(std::string("HttpRequest: ") + exception.what());
        m_pBlackboard->m_error =
            BRError(BRERROR_PARSE, "Http Response parse error", std::string(), exception.what(), -1);
        m_status = BehaviourTree::Failure;
    }
}

void BA_HttpRequestAction::HttpFailed(const SHttpRequest& request)
{
    // Only while waiting.
    if (m_status != BehaviourTree::Running)
        return;
    const std::string key = HttpCallbackKey();
    const int status = static_cast<int>(request.m_iHttpStatus);

    // The transfer error.
    const std::string transferError = request.GetErrorString();
    m_pBlackboard->LogMsg("HttpRequest Failed. Error = " + transferError);
    BRError error(BRERROR_HTTP, "Http Error", std::string(), transferError, status);

    if (status < 500)
    {
        // Nothing reached the service, or it refused the request.
        const int kind = request.m_iErrorKind;
        if (kind == SHttpRequest::ERROR_NONE)
            SendNetworkingError(BRNetworkingErrorType::kRequest, StringHelper::Format("%d", status), request.m_sURL);
        else if (kind != SHttpRequest::ERROR_PROXY_NOT_RESOLVED && kind != SHttpRequest::ERROR_HOST_NOT_RESOLVED &&
                 kind != SHttpRequest::ERROR_CONNECT_FAILED)
            SendNetworkingError(BRNetworkingErrorType::kError, transferError, request.m_sURL);
    }
    else
    {
        // The service answered with an error status; its reply may say why.
        error.m_type = BRERROR_SERVICE;
        const std::string statusText = StringHelper::Format("%d", status);
        bool eventSent = false;
        BRMessageResponse response;
        auto copyTexts = [&]
        {
            if (!response.error.type.empty())
                error.m_sTypeText = response.error.type;
            if (!response.error.details.reason.empty())
                error.m_sReason = response.error.details.reason;
            if (!response.error.details.fix.empty())
                error.m_sFix = response.error.details.fix;
        };
        auto logServerError = [&]
        {
            m_pBlackboard->LogMsg("HttpRequest: Server reported an error: \n\t Type: " + response.error.type +
                                  "\n\t Reason: " + response.error.details.reason +
                                  "\n\t Fix: " + response.error.details.fix);
        };
        try
        {
            const bool read = BRJSON::TryParse(response, request.GetDownloadedDataStr());
            if (response.error.type.empty())
            {
                if (!read)
                {
                    copyTexts();
                    m_pBlackboard->LogMsg("HttpRequest: Couldn't parse response (Callback Key: " + key + ")");
                }
                SendNetworkingError(BRNetworkingErrorType::kZelk, statusText, request.m_sURL);
                eventSent = true;
            }
            else if (response.error.type == kBRErrorUserCannotFindZelk)
            {
                // Expected on a first login: no account is joined to the identity yet.
                copyTexts();
                logServerError();
            }
            else
            {
                SendNetworkingError(BRNetworkingErrorType::kZelk, statusText + " : " + response.error.type,
                                    request.m_sURL);
                eventSent = true;
                copyTexts();
                logServerError();
            }
        }
        catch (const std::runtime_error&)
        {
            if (!eventSent)
                SendNetworkingError(BRNetworkingErrorType::kZelk, statusText, request.m_sURL);
        }
    }

    // Failed.
    m_pBlackboard->m_error = error;
    m_status = BehaviourTree::Failure;
}

void BA_HttpRequestAction::SendNetworkingError(const std::string& type, const std::string& info, const std::string& url)
{
    REZodedudadData data("BRNetworkingError");
    data.AddPair("type", type).AddPair("info", info).AddPair("url", url);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Framework, 2);
}

BRMessage BA_HttpRequestAction::BuildEnvelope(const std::string& data) const
{
    BRMessage envelope;
    envelope.auth.session = m_pBlackboard->accessToken.sessionID;
    envelope.auth.device = REZodedudad::Instance()->GetNonZelkID();
    envelope.auth.appID = m_pBlackboard->appID;
    envelope.auth.skuID = m_pBlackboard->skuID;
    envelope.data = data;
    envelope.nonce = BRSignature::GenerateRequestNonce();
    envelope.sig =
        BRSignature::Generate(envelope.auth.session, m_pBlackboard->privateKey, envelope.data, envelope.nonce);
    return envelope;
}

void BA_HttpRequestAction::CopyRequestStateTo(BA_HttpRequestAction& copy) const
{
    copy.m_status = m_status;
    copy.m_lastStatus = m_lastStatus;
    copy.m_pBlackboard = m_pBlackboard;
}

void BA_HttpRequestAction::DisarmCallback()
{
    if (std::shared_ptr<HttpCallbackFunctor> functor = m_callbackObject.lock())
        functor->m_function = nullptr;
}
