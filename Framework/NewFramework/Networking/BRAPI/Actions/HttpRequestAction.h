#pragma once

#include <map>
#include <memory>
#include <string>

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"
#include "Framework/NewFramework/Networking/Http/HttpRequest.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

class BRSessionBlackboard;
class HttpCallbackFunctor;

// The leaf through which the session's trees send their own signed requests. Everything comes
// from the session blackboard; replies are matched by the leaf's callback key and checked before
// ParseResponse sees them; failures become the blackboard's error. No re-sends of its own: the
// HTTP time-outs bound it. Main thread only.
class BA_HttpRequestAction : public BehaviourTree::Leaf
{
public:
    ~BA_HttpRequestAction() override;

    // Running; keeps the session blackboard.
    void Start(BehaviourTree::IBlackboard* blackboard) override;
    // A reply that arrives after this is ignored.
    void Stop(BehaviourTree::IBlackboard* blackboard) override;
    void Update(BehaviourTree::IBlackboard* blackboard, float const& dt) override;
    std::string DebugString() const override;

    // Sends the request the concrete leaf describes.
    void SendHttpRequest();
    // The reply handlers: a finished transfer, and a failed one.
    void HttpComplete(const SHttpRequest& request);
    void HttpFailed(const SHttpRequest& request);

    // The "BRNetworkingError" analytics event.
    static void SendNetworkingError(const std::string& type, const std::string& info, const std::string& url);

protected:
    BA_HttpRequestAction() = default;

    virtual std::string HttpCallbackKey() const = 0;
    virtual BRMessage ConstructMessage() = 0;
    virtual std::map<std::string, std::string> ConstructHeader() = 0;
    virtual std::string ConstructUrl() = 0;
    // Reads the verified reply; a std::runtime_error fails the leaf as a parse error.
    virtual void ParseResponse(const BRMessageResponse& response) = 0;
    virtual HTTP_METHOD GetHTTPMethod() const { return HTTP_POST; }

    // The signed envelope of the data, from the blackboard's token, ids and key.
    BRMessage BuildEnvelope(const std::string& data) const;
    void CopyRequestStateTo(BA_HttpRequestAction& copy) const;

    BRSessionBlackboard* m_pBlackboard = nullptr; // not owned
    std::weak_ptr<HttpCallbackFunctor> m_callbackObject;

private:
    void DisarmCallback();
};
