#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "Framework/NewFramework/Networking/BRAPI/BRModule.h"

struct BRError;

// The callback of a module operation: the error (null on success) and the reply record, read as
// far as it goes.
template <class Response> using BRModuleCallback = std::function<void(const BRError*, Response)>;

// The road every module operation shares: the request record goes out as one signed POST, and the
// reply's data is read into a default record that reaches the caller's callback, if it has a
// target, with the error as received. Each module names the reader of its records: written in
// the module's own source, where the records' overloads are declared, it cannot miss them in a
// unity batch.
namespace BRModuleCall
{
template <class Response> using Reader = bool (*)(Response&, const std::string&);

// The request id, 0 when nothing was sent (the callback has then heard a network error already).
template <class Response>
int Post(BRModule& module, const std::string& path, const std::string& body, BRModuleCallback<Response> callback,
         Reader<Response> read, long timeout = -1, long lowSpeedTime = -1)
{
    RequestContext::Handler handler = [read](const BRError* error, BRMessageResponse reply, RequestContext context)
    {
        // A default record, 2. filled from the data as far as it reads.
        Response response{};
        read(response, reply.data);
        // The caller's callback, when there is one with a target; 4. called with the error as given.
        auto callback = std::static_pointer_cast<BRModuleCallback<Response>>(context.userCallback);
        if (callback && *callback)
            (*callback)(error, std::move(response));
    };
    return module.Request(path, body, HTTP_POST, std::move(handler),
                          std::make_shared<BRModuleCallback<Response>>(std::move(callback)), timeout, 0, lowSpeedTime);
}
} // namespace BRModuleCall
