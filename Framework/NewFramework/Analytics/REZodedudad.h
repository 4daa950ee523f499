#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Analytics/REZodedudadEventGroups.h"
#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include "Framework/NewFramework/Utilities/Version.h"

class IAnalytics;

// A destination registered for initialisation later (REZodedudad::Initialise).
struct SAnalyticsInitialisation
{
    std::string m_sName;
    CVersion m_version;
    IAnalytics* m_pDestination = nullptr;
};

// The one entry point for analytics: decides from the group settings whether an event goes out,
// picks its server, stamps it with the user id and hands it to every destination. Main thread
// only, except that events and text sent from another thread are queued and handed on by the
// owning thread's next ProcessQueuedEvents (once a frame).
class REZodedudad
{
public:
    // --- The singleton ---
    static REZodedudad* Instance();
    // Forgets the singleton (destinations are not owned); tests call it between cases.
    static void DestroyInstance();

    // --- Destinations ---
    // Appends a destination (not owned); initialises it now or at the next Initialise.
    void Add(IAnalytics* destination, const std::string& name, const CVersion& version, bool initialiseNow);
    void Remove(IAnalytics* destination);
    // Initialises the destinations registered for later, in order.
    void Initialise();

    // --- Passed to every active destination ---
    // Formats into 2048 bytes (longer text is cut). The format is a C string: va_start on a
    // parameter passed by value with a class type is undefined.
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void SetUser(const std::string& id);
    void AppActive();
    void AppPaused();
    void AppDestroyed();
    void DidReceiveMemoryWarning();
    void SetKey(const std::string& key, const std::string& value);
    void SetKey(const std::string& key, double value);
    void SetKey(const std::string& key, unsigned long long value);
    // Only while enabled or sending all; to the destinations whose filter passes.
    void SetCheckpoint(std::string name, std::map<std::string, std::string>* pairs,
                       std::pair<double, std::string> value, AnalyticsEventGroups::Group group, unsigned int filter);
    // Only while enabled or sending all.
    void StartTimedEvent(std::string name, std::map<std::string, std::string>* pairs);
    void EndTimedEvent(std::string name, std::map<std::string, std::string>* pairs);
    // Passed to every destination, active or not.
    void SetDoNotTrack(int value);

    // --- Events ---
    // Filters the event by group and switches and hands it to the destinations whose filter
    // passes. From a thread other than the owner it is queued instead.
    void SendDataEvent(const REZodedudadData& data, bool checkpoint, AnalyticsEventGroups::Group group,
                       unsigned int filter);
    // Whether an event of the group sent now with the filter would reach a destination: a sender
    // need not build a record that nothing takes. Always true from another thread, which queues.
    bool WouldReachAnyone(AnalyticsEventGroups::Group group, unsigned int filter);

    // --- Who ---
    // The signed-in account's id, else GetNonZelkID().
    std::string GetUserID() const;
    // "NO_ZELK" and the machine identifier; empty when the machine has none.
    std::string GetNonZelkID() const;

    // --- Groups ---
    void EnableAnalyticsGroup(bool on, AnalyticsEventGroups::Group group);
    // The "event_groups" block of the server settings, for a player whose sampling number is
    // `throttle`.
    bool ApplyEventGroupSettings(int throttle, const JSONObject& settings);
    const AnalyticsEventGroups::CGroupSettingsContainer& GetGroupSettings() const { return m_groupSettings; }

    // --- Threads ---
    // The thread that may talk to destinations; the creating thread until told otherwise.
    void SetOwnerThread(std::thread::id owner);
    bool IsOwnerThread() const;
    // Hands on what other threads sent; call on the owning thread.
    void ProcessQueuedEvents();

    // Master switch for events outside "alwaysSend"; game code turns it off and on.
    bool m_bEnabled = true;
    // Every event goes out whatever the groups say (players the server settings name).
    bool m_bSendAll = false;

private:
    REZodedudad();

    struct SQueuedEvent
    {
        REZodedudadData data;
        bool checkpoint;
        AnalyticsEventGroups::Group group;
        unsigned int filter;
    };

    void Dispatch(const REZodedudadData& data, bool checkpoint, AnalyticsEventGroups::Group group, unsigned int filter);
    // Whether the groups and switches let an event of the group go, and to which server.
    bool PassesGroups(AnalyticsEventGroups::Group group, AnalyticsEventGroups::Server& server) const;
    void PassLog(const std::string& text);

    static REZodedudad* s_pInstance;

    std::vector<IAnalytics*> m_destinations;
    std::vector<SAnalyticsInitialisation> m_pendingInitialisations;
    AnalyticsEventGroups::CGroupSettingsContainer m_groupSettings;

    std::atomic<std::thread::id> m_owner;
    std::mutex m_queueMutex;                  // guards m_queuedEvents and m_queuedLogs
    std::vector<SQueuedEvent> m_queuedEvents; // events sent from other threads
    std::vector<std::string> m_queuedLogs;    // text logged from other threads
};
