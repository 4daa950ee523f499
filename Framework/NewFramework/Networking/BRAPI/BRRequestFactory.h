#pragma once

#include <string>

#include "Framework/NewFramework/Networking/Http/HttpRequest.h"

class IHttpCallback;

// Builds, signs and sends the requests of the service modules.
class BRRequestFactory
{
public:
    // The total time-out and low-speed time when a caller passes -1.
    static constexpr long kDefaultTimeout = 15;
    static constexpr long kDefaultLowSpeedTime = 10;

    // Wraps the body in a signed envelope from the manager's identity and the session's token and
    // posts it to the session cluster's API base followed by the path. The request id, or 0 when
    // nothing was sent (no HTTP client, or no services address).
    static int GenerateRequest(const std::string& path, const std::string& body, HTTP_METHOD method,
                               IHttpCallback* callback, long timeout, long lowSpeedTime);
};
