#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/Http/HttpCallback.h"
#include "Framework/NewFramework/Networking/Http/HttpRequest.h"
#include "Framework/NewFramework/Networking/Http/HttpRequestManager.h"

// An HTTP client that keeps what it is sent and finishes each request when the test says how.
class CScriptedHttp : public IHttpRequestManager
{
public:
    struct SSent
    {
        SHttpRequest request;
        IHttpCallback* callback;
    };

    // A transfer error of the transport, as the real client would leave it.
    class CTransferData : public IHttpRequestData
    {
    public:
        explicit CTransferData(std::string message, bool cut = false) : m_sMessage(std::move(message)), m_bCut(cut) {}
        std::shared_ptr<IHttpRequestData> clone() const override { return std::make_shared<CTransferData>(*this); }
        std::string GetErrorString() const override { return m_sMessage; }
        bool IsReplyCut() const override { return m_bCut; }

    private:
        std::string m_sMessage;
        bool m_bCut;
    };

    void SetUserAgent(const std::string&) override {}
    void Process() override {}
    int32_t Send(const SHttpRequest& request, IHttpCallback* callback) override
    {
        sent.push_back({request, callback});
        sent.back().request.m_iRequestId = m_iNextId;
        return m_iNextId++;
    }

    // Answers the request sent at `index` with a status and a body.
    void Reply(size_t index, int64_t status, const std::string& body)
    {
        SHttpRequest done = sent.at(index).request;
        done.m_iHttpStatus = status;
        done.m_DownloadedData.assign(body.begin(), body.end());
        done.m_pTransferData = std::make_shared<CTransferData>("No error");
        done.m_iState = status >= 400 ? SHttpRequest::STATE_FAILED : SHttpRequest::STATE_COMPLETE;
        Deliver(index, done);
    }

    // Fails the request sent at `index` in the transport.
    void Fail(size_t index, int32_t errorKind, const std::string& message, bool cut = false)
    {
        SHttpRequest done = sent.at(index).request;
        done.m_iErrorKind = errorKind;
        done.m_pTransferData = std::make_shared<CTransferData>(message, cut);
        done.m_iState = SHttpRequest::STATE_FAILED;
        Deliver(index, done);
    }

    // The client goes away before the request at `index` is answered.
    void Drop(size_t index)
    {
        m_answered.insert(index);
        if (IHttpCallback* callback = sent.at(index).callback)
            callback->HttpDropped(sent.at(index).request);
    }

    // The client goes away before the requests still unanswered are: as a real client does when it
    // ends, so what waits on them is let go.
    void DropUnanswered()
    {
        for (size_t index = 0; index < sent.size(); ++index)
        {
            if (m_answered.count(index) == 0)
                Drop(index);
        }
    }

    // A signed success reply for the data, as the service would sign it with the key.
    static std::string SignedReply(const std::string& key, const std::string& data)
    {
        std::string escaped;
        for (char c : data)
        {
            if (c == '"' || c == '\\')
                escaped += '\\';
            escaped += c;
        }
        return "{\"error\":null,\"data\":\"" + escaped + "\",\"sig\":\"" + hmac_sha1(key, data, 64) + "\"}";
    }

    std::vector<SSent> sent;

private:
    void Deliver(size_t index, const SHttpRequest& done)
    {
        m_answered.insert(index);
        IHttpCallback* callback = sent.at(index).callback;
        if (!callback)
            return;
        if (done.m_iState == SHttpRequest::STATE_FAILED)
            callback->HttpFailed(done);
        else
            callback->HttpComplete(done);
    }

    int32_t m_iNextId = 1;
    std::set<size_t> m_answered; // delivered or dropped
};
