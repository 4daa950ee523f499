#pragma once

#include <deque>
#include <mutex>
#include <set>
#include <string>

#include "Framework/NewFramework/Analytics/IAnalytics.h"
#include "Framework/NewFramework/Analytics/ProcessAnalyticsQueueEvent.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/Http/HttpCallback.h"
#include "Framework/NewFramework/Networking/Http/HttpRequest.h"
#include "Framework/NewFramework/Utilities/JSON/JSONOrderedValue.h"

class CEventManager;
class IHttpRequestManager;

// The destination that posts analytics events to the collector, one HTTP request per event, each
// with a JSON envelope. Events are turned into envelopes at once and queued; the queue is posted
// at the next delivery of queued events on the main thread. When the collector answers that an
// event is disabled, events of that name are dropped for the rest of the run. No retry, no
// persistence: a failed request loses its event.
class REZodedudad_Redshift : public IHttpCallback, public IAnalytics, public CObserver<CProcessAnalyticsQueueEvent>
{
public:
    // Deployment values of the collector, which the game keeps in its settings. The address is
    // empty unless configured, and then nothing is posted anywhere.
    struct SCollectorSettings
    {
        std::string m_sBaseUrl;
        std::string m_sSourceGame = "kesh5";       // the game's analytics name
        std::string m_sSkuAddVal = "000000000000"; // the analytics application key
    };

    // One queued event.
    struct SRedshiftData
    {
        std::string m_sName; // without blanks and underscores: the last segment of the address
        CJSONOrderedValue m_envelope;
        std::string m_sEventId; // "ID" and a counter; nothing reads it
        int m_iKind;            // 3 when the user id was empty, else 0; nothing reads it
        AnalyticsEventGroups::Server m_server;
        std::string m_sUncleanedName; // the request's name, and the key of the disabled events
    };

    // --- Set-up ---
    // Neither manager is owned; the sink subscribes to CProcessAnalyticsQueueEvent on `events`.
    // Posts name the sink as their callback, so the HTTP manager must not deliver after the sink
    // is gone (the game keeps both for the whole run).
    REZodedudad_Redshift(IHttpRequestManager* http, CEventManager* events, bool first, bool accepting,
                         bool addSessionId);
    ~REZodedudad_Redshift() override;
    // Base address (empty: nothing is posted), the game's analytics name as both destinations, and
    // the application key sent in every envelope.
    void Setup(const std::string& baseUrl, const std::string& sourceGame, const std::string& skuAddVal);
    // Sets the path segment of server 0 or 1; other values are ignored.
    void AddDestination(const std::string& path, AnalyticsEventGroups::Server server);
    // The collector's base address for both destinations (empty: nothing is posted).
    void SetBaseUrl(const std::string& baseUrl) { m_sBaseUrl = baseUrl; }
    const std::string& GetBaseUrl() const { return m_sBaseUrl; }
    // Whether events are taken at all; the server's sampling of devices switches it.
    void SetAccepting(bool accepting) { m_bAccepting = accepting; }
    bool IsAccepting() const { return m_bAccepting; }

    // --- IHttpCallback ---
    void HttpComplete(const SHttpRequest& request) override;
    void HttpFailed(const SHttpRequest& request) override;

    // --- IAnalytics ---
    // Keeps the version's combined number; the sink becomes active.
    void Init(const std::string& name, const CVersion& version) override;
    void Log(const std::string& text) override;
    // Builds the envelope and queues it.
    void SendDataEventWithID(std::string userId, const REZodedudadData& data,
                             AnalyticsEventGroups::Server server) override;

    // --- The event bus ---
    void HandleEvent(CProcessAnalyticsQueueEvent* event, bool& handled) override;

    // --- The queue ---
    // While holding, nothing is posted; releasing posts what accumulated. Ignored unless accepting.
    void SetQueueEvents(bool hold);
    // Unless holding, asks for the queue to be posted at the next delivery of queued events.
    void ProcessQueue();

    // UTC "%Y-%m-%d %H:%M:%S" of the server-adjusted clock.
    static std::string GetTimeStamp();
    // Increments the event counter and returns it.
    static int GetUniqueId();

    // Sent in every envelope: the analytics application key.
    static std::string m_sSkuAddVal;

private:
    void _LockAndPushEventOntoQueue(SRedshiftData& data);
    void _LockAndProcessQueue();
    bool IsDisabled(const std::string& name);

    static int m_iUniqueId;

    SHttpRequest m_requestTemplate;
    IHttpRequestManager* m_pHttp;
    CEventManager* m_pEvents;
    bool m_bFirst; // kept as given; nothing reads it
    bool m_bHolding = false;
    bool m_bAccepting;    // false: every event is dropped
    bool m_bAddSessionId; // each envelope gets "session_id" as it is posted
    std::string m_sBaseUrl;
    std::string m_destinations[2]; // the path segment of server 0 and of server 1
    int32_t m_iSessionStart;       // seconds since 1970 at construction, by the server clock
    int m_iAppVersionNumber = 0;
    std::deque<SRedshiftData> m_queue; // guarded by m_queueMutex
    std::mutex m_queueMutex;
    std::set<std::string> m_disabledEvents; // guarded by m_setMutex
    std::mutex m_setMutex;
};
