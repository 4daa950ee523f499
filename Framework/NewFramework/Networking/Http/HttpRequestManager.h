#pragma once

#include <string>

// The HTTP client: requests run on a consumer thread, results reach their callbacks on the main
// thread in Process.
class IHttpRequestManager
{
public:
    virtual ~IHttpRequestManager() = default;

    // The user agent sent with every request.
    virtual void SetUserAgent(const std::string& userAgent) = 0;
    // Hands finished requests to their callbacks; once a frame on the main thread.
    virtual void Process() = 0;
};

IHttpRequestManager* CreateHttpRequestManager();
