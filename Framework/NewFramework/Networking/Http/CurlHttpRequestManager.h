#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Framework/NewFramework/Networking/Http/HttpRequestManager.h"

// The HTTP client over libcurl's multi interface. The main thread sends requests and collects
// finished ones in Process; one consumer thread of its own ("HTTP Request Consumer", thread
// slot 4), started by the first request, performs the transfers. Certificates are always
// verified.
class CCurlHttpRequestManager : public IHttpRequestManager
{
public:
    CCurlHttpRequestManager();
    // Stops and joins the consumer thread; requests not yet delivered are dropped unheard.
    ~CCurlHttpRequestManager() override;
    CCurlHttpRequestManager(const CCurlHttpRequestManager&) = delete;
    CCurlHttpRequestManager& operator=(const CCurlHttpRequestManager&) = delete;

    void SetUserAgent(const std::string& userAgent) override;
    int32_t Send(const SHttpRequest& request, IHttpCallback* callback) override;
    // Delivers, in send order, the requests that have finished; the callbacks run without any of
    // the manager's locks held, so they may send again.
    void Process() override;

private:
    struct SPending
    {
        std::shared_ptr<SHttpRequest> m_pRequest;
        IHttpCallback* m_pCallback;
    };
    struct SInFlight;

    void StartConsumerThread();
    void RunConsumer();
    void StartTransfers(std::vector<SInFlight>& inFlight);
    void FinishTransfers(std::vector<SInFlight>& inFlight);
    void SetState(SHttpRequest& request, int32_t state);
    bool IsStopping();

    std::vector<SPending> m_pending; // main thread only, in send order
    std::deque<std::shared_ptr<SHttpRequest>> m_incoming;
    std::recursive_mutex m_queueMutex; // guards m_incoming and the state of every record
    std::mutex m_stopMutex;            // guards m_bStop
    std::thread m_consumer;
    bool m_bThreadStarted = false;
    int32_t m_iNextRequestId = 1;
    bool m_bStop = false;
    std::string m_sUserAgent;
    bool m_bCurlReady = false;
    // The libcurl multi handle, made on the main thread when the consumer starts; only the
    // consumer uses it, except to wake it.
    void* m_pMulti = nullptr;
};
