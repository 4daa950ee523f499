#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"
#include "Framework/NewFramework/Networking/Http/HttpCallback.h"
#include "Framework/NewFramework/Networking/Http/HttpRequest.h"

struct BRError;
class HttpCallbackFunctor;

// What a module remembers of one request in flight, handed to its response handler.
struct RequestContext
{
    using Handler = std::function<void(const BRError*, BRMessageResponse, RequestContext)>;

    std::string path; // without the API base
    std::string body; // the request record's JSON text
    HTTP_METHOD method = HTTP_POST;
    // The game's typed callback; the module's handler casts it back to its own type.
    std::shared_ptr<void> userCallback;
    Handler handler;
    std::weak_ptr<HttpCallbackFunctor> callbackObject;
    int64_t timeout = -1; // seconds for the whole transfer; -1 for the default
    int32_t retryCount = 0;
};

// A request's callback towards the HTTP client. It keeps itself alive while the request is in
// flight and lets go once it has delivered the outcome.
class HttpCallbackFunctor : public IHttpCallback
{
public:
    void HttpComplete(const SHttpRequest& request) override { Deliver(request); }
    void HttpFailed(const SHttpRequest& request) override { Deliver(request); }
    // The client went away first: no reply will come, so nothing keeps this alive any more.
    void HttpDropped(const SHttpRequest&) override { std::shared_ptr<HttpCallbackFunctor> keep = std::move(m_self); }

    std::function<void(const SHttpRequest&)> m_function; // empty once discarded
    std::shared_ptr<HttpCallbackFunctor> m_self;

private:
    void Deliver(const SHttpRequest& request)
    {
        std::shared_ptr<HttpCallbackFunctor> keep = std::move(m_self);
        if (m_function)
            m_function(request);
    }
};

// The base of every service module: turns one service call into one signed request and, when
// the reply is back on the main thread, checks it, re-sends it while the service says it is not
// available, and hands the outcome to the module's handler. Main thread only.
class BRModule
{
public:
    // The service asks for the request again with this reason; up to ten re-sends follow.
    static constexpr const char* kApiNotAvailable = "ERR_API_IS_NOT_AVAILABLE";
    static constexpr int32_t kMaxRetries = 10;

    BRModule() = default;
    // Discards the requests in flight.
    virtual ~BRModule();
    BRModule(const BRModule&) = delete;
    BRModule& operator=(const BRModule&) = delete;

    // Sends one signed request; the request id. When nothing can be sent (no HTTP client, no
    // services address) the handler hears a network error at once and the id is 0.
    int Request(std::string path, std::string body, HTTP_METHOD method, RequestContext::Handler handler,
                std::shared_ptr<void> userCallback, long timeout, int retryCount, long lowSpeedTime);
    // Handles a finished request, success or failure alike.
    void ProcessResponse(const SHttpRequest& request);
    // Checks a reply signature with the manager's key.
    bool VerifyResponse(const std::string& data, const std::string& sig);
    // Sends the request of the context again, with a new id, nonce and signature.
    void RequestAgain(RequestContext context);
    // Makes every request in flight deliver nothing; how many were disarmed.
    int DiscardActiveRequests();

    // The number of requests waiting for their reply.
    size_t GetActiveRequestCount() const { return m_requests.size(); }

private:
    std::map<int, RequestContext> m_requests;
};
