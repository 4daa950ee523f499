#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Analytics/REZodedudadEventGroups.h"

class IAnalytics;

// The one entry point for analytics. Main thread only, except that events sent from another
// thread are queued and handed on by the owning thread's next ProcessQueuedEvents.
class REZodedudad
{
public:
    static REZodedudad* Instance();
    // Forgets the singleton (destinations are not owned); tests call it between cases.
    static void DestroyInstance();

    // Appends a destination (not owned) and initialises it at once.
    void Add(IAnalytics* destination);
    void Remove(IAnalytics* destination);

    // Formats into 2048 bytes (longer text is cut) and passes it to every active destination.
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));

    void SendDataEvent(const REZodedudadData& data, bool checkpoint, AnalyticsEventGroups::Group group,
                       unsigned int filter);

    // The thread that may talk to destinations; the creating thread until told otherwise.
    void SetOwnerThread(std::thread::id owner);
    bool IsOwnerThread() const;
    // Hands on events that other threads sent; call on the owning thread.
    void ProcessQueuedEvents();

private:
    REZodedudad();

    struct SQueuedEvent
    {
        REZodedudadData data;
        bool checkpoint;
        AnalyticsEventGroups::Group group;
        unsigned int filter;
    };

    void Dispatch(const REZodedudadData& data, bool checkpoint, AnalyticsEventGroups::Group group,
                  unsigned int filter);

    static REZodedudad* s_pInstance;

    bool m_bEnabled = true;
    bool m_bSendAll = false;
    std::vector<IAnalytics*> m_destinations;

    std::thread::id m_owner;
    std::mutex m_queueMutex;             // guards m_queued
    std::vector<SQueuedEvent> m_queued;  // events sent from other threads
};
