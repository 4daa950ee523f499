#include "Framework/NewFramework/Networking/BRAPI/Impl/FileClientActions/BA_FileWebRequest.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSON.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONText.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"

class BA_FileWebRequest::CallbackRelay : public IHttpCallback
{
public:
    explicit CallbackRelay(BA_FileWebRequest* owner) : m_pOwner(owner) {}
    void HttpComplete(const SHttpRequest& request) override
    {
        std::shared_ptr<CallbackRelay> keep = std::move(m_self);
        if (m_pOwner)
            m_pOwner->HttpComplete(request);
    }
    void HttpFailed(const SHttpRequest& request) override
    {
        std::shared_ptr<CallbackRelay> keep = std::move(m_self);
        if (m_pOwner)
            m_pOwner->HttpFailed(request);
    }
    // The client went without answering: no reply will come to wait for.
    void HttpDropped(const SHttpRequest&) override { std::shared_ptr<CallbackRelay> keep = std::move(m_self); }

    BA_FileWebRequest* m_pOwner;           // null once the action is gone
    std::shared_ptr<CallbackRelay> m_self; // alive while the request is in flight
};

BA_FileWebRequest::~BA_FileWebRequest()
{
    DisarmRelay();
}

void BA_FileWebRequest::Start(BehaviourTree::IBlackboard* blackboard)
{
    // Running, on this transfer's blackboard.
    m_status = BehaviourTree::Running;
    m_pBlackboard = static_cast<SBRFileClientBlackboard*>(blackboard);
    DisarmRelay();

    // The headers.
    std::map<std::string, std::string> headers;
    ConstructHeader(headers);

    // The signed envelope.
    std::string body;
    if (SendsPostData())
    {
        BRMessage envelope;
        envelope.auth.session = m_pBlackboard->m_AccessToken.sessionID;
        envelope.auth.device = REZodedudad::Instance()->GetNonZelkID();
        envelope.auth.appID = m_pBlackboard->m_AppID;
        envelope.auth.skuID = m_pBlackboard->m_SkuID;
        ConstructMessage(envelope.data);
        if (m_pBlackboard->m_error.m_type == BRERROR_NONE)
        {
            envelope.nonce = BRSignature::GenerateRequestNonce();
            envelope.sig = BRSignature::Generate(envelope.auth.session, m_pBlackboard->m_PrivateKey, envelope.data,
                                                 envelope.nonce);
            body = BRJSON::Serialise(envelope);
        }
    }

    // Sent.
    if (m_pBlackboard->m_error.m_type == BRERROR_NONE)
    {
        m_pRelay = std::make_shared<CallbackRelay>(this);
        m_pRelay->m_self = m_pRelay;
        const int id = BREndpoints::sendMessage(GetUrl(), headers, body, GetHttpCallbackKey(), GetHTTPMethod(),
                                                m_pRelay.get(), m_pBlackboard->m_TimeoutOptions);
        if (id == 0)
        {
            // Nothing in flight: the relay need not outlive the action.
            m_pRelay->m_self.reset();
            DisarmRelay();
            m_pBlackboard->m_error =
                BRError(BRERROR_CLIENT, "Sending a message gave an invalid request ID", "", "", -1);
        }
    }

    // Failed without sending.
    if (m_pBlackboard->m_error.m_type != BRERROR_NONE)
        m_status = BehaviourTree::Failure;

    // On with the tree.
    ProcessTree();
}

void BA_FileWebRequest::HttpComplete(const SHttpRequest& request)
{
    // The layer was not asked to fail on error statuses; they are failures all the same.
    if (request.m_iHttpStatus >= 400)
    {
        HttpFailed(request);
        return;
    }
    // An answer this action is waiting for.
    if (m_status != BehaviourTree::Running)
    {
        m_pBlackboard->m_error = BRError(BRERROR_CLIENT, "Invalid task state", "", "", -1);
        m_status = BehaviourTree::Failure;
        ProcessTree();
        return;
    }
    if (request.m_sCallbackKey != GetHttpCallbackKey())
    {
        m_pBlackboard->m_error = BRError(BRERROR_CLIENT, "Request callback key didn't match", "", "", -1);
        m_status = BehaviourTree::Failure;
        ProcessTree();
        return;
    }
    // When the request was handed over.
    m_pBlackboard->m_StartTime = static_cast<int64_t>(request.m_sendTime);
    // Read, then handed to the subclass.
    try
    {
        m_pBlackboard->m_Response = ParseResponseMessage(request);
        if (m_status != BehaviourTree::Failure)
            HandleMessage();
    }
    catch (const std::exception& failure)
    {
        SendNetworkingError(BRNetworkingErrorType::kParse, failure.what(), request.m_sURL);
        m_pBlackboard->m_error = BRError(BRERROR_PARSE, failure.what(), "", "", -1);
        m_status = BehaviourTree::Failure;
    }
    // On with the tree.
    ProcessTree();
}

void BA_FileWebRequest::HttpFailed(const SHttpRequest& request)
{
    // An answer this action is waiting for.
    if (m_status != BehaviourTree::Running)
    {
        m_pBlackboard->m_error = BRError(BRERROR_CLIENT, "Invalid task state", "", "", -1);
        m_status = BehaviourTree::Failure;
        ProcessTree();
        return;
    }
    // A transport failure by default.
    m_status = BehaviourTree::Failure;
    const int status = static_cast<int>(request.m_iHttpStatus);
    m_pBlackboard->m_error = BRError(BRERROR_HTTP, request.GetErrorString(), "", "", status);

    // By status.
    if (status >= 500)
    {
        m_pBlackboard->m_error.m_type = BRERROR_SERVICE;
        BRMessageResponse envelope;
        bool described = false;
        try
        {
            described = BRJSON::TryParse(envelope, request.GetDownloadedDataStr()) && !envelope.error.type.empty();
        }
        catch (const std::exception&)
        {
            described = false;
        }
        char info[32];
        std::snprintf(info, sizeof(info), described ? ":%d" : "%d", status);
        if (described)
        {
            SendNetworkingError(BRNetworkingErrorType::kZelk, std::string(info) + " : " + envelope.error.type,
                                request.m_sURL);
            m_pBlackboard->m_error.m_sTypeText = envelope.error.type;
            if (!envelope.error.details.reason.empty())
                m_pBlackboard->m_error.m_sReason = envelope.error.details.reason;
            if (!envelope.error.details.fix.empty())
                m_pBlackboard->m_error.m_sFix = envelope.error.details.fix;
        }
        else
        {
            SendNetworkingError(BRNetworkingErrorType::kZelk, info, request.m_sURL);
        }
    }
    else if (status == 403)
    {
        // The file does not exist: an empty answer without error.
        m_pBlackboard->m_error = BRError();
        m_pBlackboard->m_Response.storage.filename = m_pBlackboard->m_FileName;
        m_pBlackboard->m_Response.storage.data.clear();
        m_pBlackboard->m_Response.storage.success = false;
        m_pBlackboard->m_Response.storage.url = GetUrl();
        m_pBlackboard->m_Response.storage.etag.clear();
        m_status = BehaviourTree::Running;
        HandleMessageGuarded(request);
    }
    else if (request.m_iErrorKind == SHttpRequest::ERROR_NONE)
    {
        SendNetworkingError(BRNetworkingErrorType::kRequest, std::to_string(status), request.m_sURL);
    }
    else if (request.m_iErrorKind == SHttpRequest::ERROR_OTHER)
    {
        SendNetworkingError(BRNetworkingErrorType::kError, request.GetErrorString(), request.m_sURL);
    }
    // On with the tree.
    ProcessTree();
}

void BA_FileWebRequest::HandleMessageGuarded(const SHttpRequest& request)
{
    try
    {
        HandleMessage();
    }
    catch (const std::exception& failure)
    {
        SendNetworkingError(BRNetworkingErrorType::kParse, failure.what(), request.m_sURL);
        m_pBlackboard->m_error = BRError(BRERROR_PARSE, failure.what(), "", "", -1);
        m_status = BehaviourTree::Failure;
    }
}

BRMessageResponseFile BA_FileWebRequest::ParseResponseMessage(const SHttpRequest& request)
{
    // Named after the transfer.
    BRMessageResponseFile response;
    response.storage.filename = m_pBlackboard->m_FileName;
    response.storage.url = GetUrl();

    // Not modified: nothing to read.
    if (request.m_iHttpStatus == 304)
    {
        response.storage.success = true;
        response.storage.etag = GetEtagFromHeaders(request);
        response.notModified = true;
        return response;
    }

    const std::string body = request.GetDownloadedDataStr();
    if (IsRendered())
    {
        // A signed envelope.
        BRMessageResponse envelope;
        const bool parsed = BRJSON::TryParse(envelope, body);
        if (!parsed || !envelope.error.type.empty())
        {
            if (!envelope.error.type.empty())
                SendNetworkingError(BRNetworkingErrorType::kZelk, envelope.error.type, request.m_sURL);
            else
                SendNetworkingError(BRNetworkingErrorType::kParse, request.m_sURL, request.m_sURL);
            BRError error(BRERROR_PARSE, "", "", "", -1);
            if (!envelope.error.type.empty())
                error.m_sTypeText = envelope.error.type;
            if (!envelope.error.details.reason.empty())
                error.m_sReason = envelope.error.details.reason;
            if (!envelope.error.details.fix.empty())
                error.m_sFix = envelope.error.details.fix;
            m_pBlackboard->m_error = error;
            m_status = BehaviourTree::Failure;
        }
        else if (!BRSignature::Verify("", m_pBlackboard->m_PrivateKey, envelope.data, envelope.sig))
        {
            SendNetworkingError(BRNetworkingErrorType::kSecurity, "Invalid Payload", request.m_sURL);
            m_pBlackboard->m_error = BRError(BRERROR_SIGNATURE, "Signatures don't match", "", "", -1);
            m_status = BehaviourTree::Failure;
        }
        else if (!IsStorageResponse())
        {
            response.storage.success = true;
            response.storage.etag = GetEtagFromHeaders(request);
            response.storage.data = envelope.data;
            if (response.storage.etag.empty())
                SendMissingEtag(request, response);
        }
        else
        {
            if (!BRJSON::TryParse(response, envelope.data))
                throw std::runtime_error("Failed to parse BRMessageResponseFile");
        }
    }
    else
    {
        // The file itself.
        response.storage.success = true;
        response.storage.etag = GetEtagFromHeaders(request);
        response.storage.data = body;
        if (response.storage.etag.empty())
            SendMissingEtag(request, response);
    }

    // Storage data is base64 of a zlib stream; inflating is capped.
    if (m_status != BehaviourTree::Failure && IsStorageResponse())
    {
        std::string bytes;
        if (!base64_to_string(response.storage.data, bytes))
            throw std::runtime_error("Failed to b64 decode file data");
        std::string inflated;
        if (!decompress(bytes.data(), bytes.size(), inflated))
            throw std::runtime_error("Failed to decompress file data");
        response.storage.data = std::move(inflated);
    }
    return response;
}

void BA_FileWebRequest::SendMissingEtag(const SHttpRequest& request, const BRMessageResponseFile& response)
{
    const char* method = "UNKNOWN";
    if (request.m_eMethod == HTTP_GET)
        method = "GET";
    else if (request.m_eMethod == HTTP_POST)
        method = "POST";
    else if (request.m_eMethod == HTTP_HEAD)
        method = "HEAD";
    REZodedudadData data("MissingEtag");
    data.AddPair("url", response.storage.url)
        .AddPair("headers", request.GetResponseHeaderBase64())
        .AddPair("method", method);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Framework, 2);
}

void BA_FileWebRequest::WriteEtagToCache(const std::string& key, const BRMessageResponseFileStorage& storage,
                                         const std::string& hash)
{
    if (!m_pBlackboard || !m_pBlackboard->m_Client)
        return;
    m_pBlackboard->m_Client->SetCachedFile(key, storage.etag, hash);
    m_pBlackboard->m_Client->SaveCachedFileData();
}

std::string BA_FileWebRequest::GetEtagFromHeaders(const SHttpRequest& request)
{
    auto found = request.m_ResponseHeaders.find("etag");
    if (found == request.m_ResponseHeaders.end())
        return "";
    return strip_weak_etag_marker(found->second);
}

void BA_FileWebRequest::SendNetworkingError(const std::string& type, const std::string& info, const std::string& url)
{
    REZodedudadData data("BRNetworkingError");
    data.AddPair("type", type).AddPair("info", info).AddPair("url", url);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Framework, 2);
}

void BA_FileWebRequest::ProcessTree()
{
    if (!m_pBlackboard || !m_pBlackboard->m_Client)
        return;
    if (std::shared_ptr<BehaviourTree::Action> root = m_pBlackboard->m_Tree.lock())
        m_pBlackboard->m_Client->ProcessBHTree(root, m_pBlackboard);
}

void BA_FileWebRequest::CopyRequestStateTo(BA_FileWebRequest& copy) const
{
    copy.m_status = m_status;
    copy.m_lastStatus = m_lastStatus;
    copy.m_pBlackboard = m_pBlackboard;
}

void BA_FileWebRequest::DisarmRelay()
{
    if (m_pRelay)
        m_pRelay->m_pOwner = nullptr;
    m_pRelay.reset();
}
