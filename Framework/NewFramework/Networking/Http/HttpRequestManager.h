#pragma once

#include <cstdint>
#include <string>

class IHttpCallback;
struct SHttpRequest;

// The HTTP client: requests run on a consumer thread, results reach their callbacks on the main
// thread in Process.
class IHttpRequestManager
{
public:
    virtual ~IHttpRequestManager() = default;

    // The user agent sent with every later request.
    virtual void SetUserAgent(const std::string& userAgent) = 0;
    // A proxy to use instead of the system's for later transfers; an empty host and port -1 go
    // back to the system's. Clients without a proxy of their own ignore it.
    virtual void SetProxyOverride(const std::string& /*host*/, const int& /*port*/) {}
    // Hands finished requests to their callbacks and forgets them; once a frame on the main thread.
    virtual void Process() = 0;
    // Queues a copy of the request and returns its id (never 0) at once. The callback (not owned,
    // may be null) must outlive the request's delivery.
    virtual int32_t Send(const SHttpRequest& request, IHttpCallback* callback) = 0;
};

// The libcurl client; the caller owns it.
IHttpRequestManager* CreateHttpRequestManager();
