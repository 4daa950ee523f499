#pragma once

struct SHttpRequest;

// Hears how a request sent through an IHttpRequestManager ended; called on the main thread from
// the manager's Process with the manager's copy of the request, filled in.
class IHttpCallback
{
public:
    virtual ~IHttpCallback() = default;
    // The transfer finished with a status below 400.
    virtual void HttpComplete(const SHttpRequest& request) = 0;
    // The transfer failed, or the status was 400 or more.
    virtual void HttpFailed(const SHttpRequest& request) = 0;
    // The client was destroyed before the result was delivered, and nothing else will be called;
    // a callback that keeps itself alive for its reply lets go here.
    virtual void HttpDropped(const SHttpRequest& /*request*/) {}
};
