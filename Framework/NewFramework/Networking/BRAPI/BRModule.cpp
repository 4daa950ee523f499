#include "Framework/NewFramework/Networking/BRAPI/BRModule.h"

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONText.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRRequestFactory.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
void SendNetworkingError(const char* type, const std::string& info, const std::string& url)
{
    REZodedudadData data("BRNetworkingError");
    data.AddPair("type", type).AddPair("info", info).AddPair("url", url);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Framework, 2);
}
} // namespace

BRModule::~BRModule()
{
    DiscardActiveRequests();
}

int BRModule::Request(std::string path, std::string body, HTTP_METHOD method, RequestContext::Handler handler,
                      std::shared_ptr<void> userCallback, long timeout, int retryCount, long lowSpeedTime)
{
    // The callback object, alive until it has delivered.
    auto functor = std::make_shared<HttpCallbackFunctor>();
    functor->m_self = functor;
    functor->m_function = [this](const SHttpRequest& request) { ProcessResponse(request); };

    // The signed request.
    const int id = BRRequestFactory::GenerateRequest(path, body, method, functor.get(), timeout, lowSpeedTime);

    // The context.
    RequestContext context;
    context.path = std::move(path);
    context.body = std::move(body);
    context.method = method;
    context.userCallback = std::move(userCallback);
    context.handler = std::move(handler);
    context.callbackObject = functor;
    context.timeout = timeout;
    context.retryCount = retryCount;

    // Nothing was sent, so no reply will come: the caller hears a network error now.
    if (id == 0)
    {
        functor->m_self.reset();
        context.callbackObject.reset();
        const char* why = BREndpoints::GetHttpInterface() ? "no services address" : "no HTTP request manager";
        BRError error(BRERROR_HTTP, StringHelper::Format("HTTP Error: %s", why), std::string(), std::string(), 0);
        if (context.handler)
        {
            RequestContext::Handler call = context.handler;
            call(&error, BRMessageResponse(), std::move(context));
        }
        return 0;
    }

    // Remembered under the request id.
    m_requests[id] = std::move(context);
    return id;
}

void BRModule::ProcessResponse(const SHttpRequest& request)
{
    // The context of the request.
    RequestContext context;
    auto found = m_requests.find(request.m_iRequestId);
    if (found != m_requests.end())
    {
        context = std::move(found->second);
        m_requests.erase(found);
    }

    // A reply nobody waits for.
    if (!context.callbackObject.lock())
    {
        BR_ASSERT(false, "Expected valid HTTP functor when processing response");
        return;
    }

    // The reply envelope, as far as it reads; part of a reply is not worth reading.
    BRMessageResponse response;
    if (!request.IsReplyCut())
        BRJSON::TryParse(response, request.GetDownloadedDataStr());
    const std::string& type = response.error.type;
    std::string reason = response.error.details.reason;

    // What went wrong, if anything.
    BRError error;
    if (request.IsReplyCut())
    {
        // Part of a reply is no reply: nothing in it can be trusted.
        SendNetworkingError(BRNetworkingErrorType::kParse, request.GetErrorString(), request.m_sURL);
        error = BRError(BRERROR_PARSE, StringHelper::Format("Parse Error: %s", request.GetErrorString().c_str()),
                        std::string(), std::string(), static_cast<int>(request.m_iHttpStatus));
        response = BRMessageResponse();
    }
    else if (request.m_iErrorKind != SHttpRequest::ERROR_NONE)
    {
        const std::string transferError = request.GetErrorString();
        if (request.m_iErrorKind == SHttpRequest::ERROR_OTHER)
            SendNetworkingError(BRNetworkingErrorType::kError, transferError, request.m_sURL);
        if (reason.empty())
            reason = StringHelper::Format("HTTP Error: %s", transferError.c_str());
        error = BRError(BRERROR_HTTP, reason, type, std::string(), static_cast<int>(request.m_iHttpStatus));
    }
    else if (request.m_iHttpStatus == 200)
    {
        if (VerifyResponse(response.data, response.sig))
        {
            RequestContext::Handler handler = context.handler;
            if (handler)
                handler(nullptr, std::move(response), std::move(context));
            return;
        }
        if (reason.empty())
            reason = "Invalid Payload";
        SendNetworkingError(BRNetworkingErrorType::kSecurity, reason, request.m_sURL);
        error = BRError(BRERROR_MODULE_SIGNATURE, reason, type, std::string(), -1);
    }
    else
    {
        const int status = static_cast<int>(request.m_iHttpStatus);
        if (reason.empty())
        {
            SendNetworkingError(BRNetworkingErrorType::kRequest, StringHelper::Format("%d", status), request.m_sURL);
            reason = StringHelper::Format("Request Error: Http Code %i", status);
        }
        else if (type.empty())
        {
            SendNetworkingError(BRNetworkingErrorType::kZelk, StringHelper::Format("%d", status), request.m_sURL);
        }
        else
        {
            SendNetworkingError(BRNetworkingErrorType::kZelk, StringHelper::Format("%d : %s", status, type.c_str()),
                                request.m_sURL);
        }
        error = BRError(BRERROR_SERVICE, reason, type, std::string(), -1);
    }

    // The service is briefly unavailable: ask again at once, up to ten times.
    if (error.m_sReason == kApiNotAvailable && context.retryCount <= kMaxRetries - 1)
    {
        ++context.retryCount;
        RequestAgain(std::move(context));
        return;
    }

    // The outcome to the module's handler.
    if (context.handler)
    {
        RequestContext::Handler handler = context.handler;
        handler(&error, std::move(response), std::move(context));
    }
}

bool BRModule::VerifyResponse(const std::string& data, const std::string& sig)
{
    BRManager* manager = BRManager::GetManager();
    return BRSignature::Verify(manager->GetSessionModule()->GetAccessToken().sessionID, manager->GetPrivateKey(), data,
                               sig);
}

void BRModule::RequestAgain(RequestContext context)
{
    Request(std::move(context.path), std::move(context.body), context.method, std::move(context.handler),
            std::move(context.userCallback), static_cast<long>(context.timeout), context.retryCount, -1);
}

int BRModule::DiscardActiveRequests()
{
    int discarded = 0;
    for (auto it = m_requests.begin(); it != m_requests.end();)
    {
        std::shared_ptr<HttpCallbackFunctor> functor = it->second.callbackObject.lock();
        if (!functor)
        {
            ++it;
            continue;
        }
        functor->m_function = nullptr;
        ++discarded;
        // Never read again: its reply delivers nothing.
        it = m_requests.erase(it);
    }
    return discarded;
}
