#pragma once

#include <map>
#include <memory>
#include <string>

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageStorage.h"
#include "Framework/NewFramework/Networking/Http/HttpCallback.h"
#include "Framework/NewFramework/Networking/Http/HttpRequest.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

struct SBRFileClientBlackboard;

// One HTTP request of a cloud file transfer. Subclasses say what to send and what to do with a
// good answer through the hooks; this class builds and signs the request, matches the answer to
// it, checks and decodes it into the blackboard's file response, reports failures on the
// blackboard and to analytics, and re-drives the transfer's tree. Statuses of 400 and above are
// failures whatever the HTTP layer was told. Main thread only.
class BA_FileWebRequest : public BehaviourTree::Leaf, public IHttpCallback
{
public:
    ~BA_FileWebRequest() override;

    // Builds and sends the request; fails at once when an error is already on the blackboard.
    void Start(BehaviourTree::IBlackboard* blackboard) override;
    void HttpComplete(const SHttpRequest& request) override;
    void HttpFailed(const SHttpRequest& request) override;

    // The decoded answer: the file itself, a verified envelope's data, or a storage record.
    BRMessageResponseFile ParseResponseMessage(const SHttpRequest& request);
    // Records the storage record's tag and the hash under the key, and writes the cache file.
    void WriteEtagToCache(const std::string& key, const BRMessageResponseFileStorage& storage, const std::string& hash);
    // The response's "etag" header without the weak marker; empty when absent.
    static std::string GetEtagFromHeaders(const SHttpRequest& request);
    // The "BRNetworkingError" analytics event.
    static void SendNetworkingError(const std::string& type, const std::string& info, const std::string& url);

    // --- Hooks ---
    virtual void ConstructHeader(std::map<std::string, std::string>& headers) = 0;
    // Fills the envelope's data; may set the blackboard's error instead.
    virtual void ConstructMessage(std::string& data) = 0;
    virtual std::string GetHttpCallbackKey() const = 0;
    virtual std::string GetUrl() const = 0;
    // Acts on a good answer (or a 403) already in the response; sets the state.
    virtual void HandleMessage() = 0;
    virtual bool IsRendered() const = 0;
    virtual bool IsStorageResponse() const = 0;
    virtual bool SendsPostData() const = 0;
    virtual HTTP_METHOD GetHTTPMethod() const { return HTTP_POST; }

    SBRFileClientBlackboard* GetBlackboard() const { return m_pBlackboard; }

protected:
    BA_FileWebRequest() = default;

    // Re-drives the transfer's tree; the blackboard may be gone afterwards.
    void ProcessTree();
    // Copies the state and blackboard pointer into a clone.
    void CopyRequestStateTo(BA_FileWebRequest& copy) const;

    SBRFileClientBlackboard* m_pBlackboard = nullptr; // not owned

private:
    // Stands between the HTTP layer and the action, so an answer that arrives after the action
    // is gone is dropped instead of reaching freed memory.
    class CallbackRelay;

    // HandleMessage, with every exception reported as a parse failure.
    void HandleMessageGuarded(const SHttpRequest& request);
    // The "MissingEtag" analytics event of a good answer without an entity tag.
    static void SendMissingEtag(const SHttpRequest& request, const BRMessageResponseFile& response);
    void DisarmRelay();

    std::shared_ptr<CallbackRelay> m_pRelay;
};
