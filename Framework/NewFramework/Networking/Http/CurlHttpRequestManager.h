#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Framework/NewFramework/Networking/Http/HttpRequestManager.h"

// The HTTP client over libcurl's multi interface. The main thread sends requests and collects
// finished ones in Process; one consumer thread of its own ("HTTP Request Consumer", thread
// slot 4), started by the first request, performs the transfers. Certificates are always
// verified, and plain HTTP goes only to the loopback interface. Reply bodies are capped before
// and after inflating, so neither a long body nor a small compressed bomb can fill memory.
class CCurlHttpRequestManager : public IHttpRequestManager
{
public:
    // The default limits on a reply body: as it travels, and once inflated.
    static constexpr size_t kDefaultMaxBodyBytes = 16u * 1024u * 1024u;
    static constexpr size_t kDefaultMaxInflatedBytes = 16u * 1024u * 1024u;

    CCurlHttpRequestManager();
    // Stops and joins the consumer thread; requests not yet delivered are dropped unheard.
    ~CCurlHttpRequestManager() override;
    CCurlHttpRequestManager(const CCurlHttpRequestManager&) = delete;
    CCurlHttpRequestManager& operator=(const CCurlHttpRequestManager&) = delete;

    void SetUserAgent(const std::string& userAgent) override;
    void SetProxyOverride(const std::string& host, const int& port) override;
    // Limits for later transfers; a reply beyond either fails as a transfer error.
    void SetBodyLimits(size_t maxBodyBytes, size_t maxInflatedBytes);
    int32_t Send(const SHttpRequest& request, IHttpCallback* callback) override;
    // Delivers, in send order, the requests that have finished; the callbacks run without any of
    // the manager's locks held, so they may send again.
    void Process() override;

    // The consumer's record of one transfer (defined with the consumer's code).
    struct SInFlight;

private:
    struct SPending
    {
        std::shared_ptr<SHttpRequest> m_pRequest;
        IHttpCallback* m_pCallback;
    };
    // What a transfer is set up with, copied from the main thread's settings when it is queued.
    struct SQueued
    {
        std::shared_ptr<SHttpRequest> m_pRequest;
        std::string m_sProxyHost;
        int m_iProxyPort;
        size_t m_maxBodyBytes;
        size_t m_maxInflatedBytes;
    };

    void StartConsumerThread();
    void RunConsumer();
    void StartTransfers(std::vector<std::unique_ptr<SInFlight>>& inFlight);
    void FinishTransfers(std::vector<std::unique_ptr<SInFlight>>& inFlight);
    // The share handle of a host, made on first use; consumer thread only.
    void* ShareHandleFor(const std::string& host);
    void SetState(SHttpRequest& request, int32_t state);
    bool IsStopping();

    std::vector<SPending> m_pending; // main thread only, in send order
    std::deque<SQueued> m_incoming;
    std::recursive_mutex m_queueMutex; // guards m_incoming and the state of every record
    std::mutex m_stopMutex;            // guards m_bStop
    std::thread m_consumer;
    bool m_bThreadStarted = false;
    int32_t m_iNextRequestId = 1;
    bool m_bStop = false;
    std::string m_sUserAgent;                             // main thread only
    std::string m_sProxyOverrideHost;                     // main thread only
    int m_iProxyOverridePort = -1;                        // main thread only
    size_t m_maxBodyBytes = kDefaultMaxBodyBytes;         // main thread only
    size_t m_maxInflatedBytes = kDefaultMaxInflatedBytes; // main thread only
    std::map<std::string, void*> m_shareHandles;          // consumer thread only
    bool m_bCurlReady = false;
    // The libcurl multi handle, made on the main thread when the consumer starts; only the
    // consumer uses it, except to wake it.
    void* m_pMulti = nullptr;
};
