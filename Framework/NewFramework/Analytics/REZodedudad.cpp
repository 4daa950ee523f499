#include "Framework/NewFramework/Analytics/REZodedudad.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "Framework/NewFramework/Analytics/IAnalytics.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"

REZodedudad* REZodedudad::s_pInstance = nullptr;

namespace
{
// Logging reaches Instance from any thread; the first caller creates the facade.
std::mutex g_creationMutex;
} // namespace

REZodedudad* REZodedudad::Instance()
{
    std::lock_guard<std::mutex> lock(g_creationMutex);
    if (!s_pInstance)
        s_pInstance = new REZodedudad();
    return s_pInstance;
}

void REZodedudad::DestroyInstance()
{
    std::lock_guard<std::mutex> lock(g_creationMutex);
    delete s_pInstance;
    s_pInstance = nullptr;
}

REZodedudad::REZodedudad() : m_owner(std::this_thread::get_id()) {}

// --- Destinations ---

void REZodedudad::Add(IAnalytics* destination, const std::string& name, const CVersion& version, bool initialiseNow)
{
    if (!destination)
        return;
    m_destinations.push_back(destination);
    if (initialiseNow)
        destination->Init(name, version);
    else
        m_pendingInitialisations.push_back({name, version, destination});
}

void REZodedudad::Remove(IAnalytics* destination)
{
    m_destinations.erase(std::remove(m_destinations.begin(), m_destinations.end(), destination), m_destinations.end());
    std::erase_if(m_pendingInitialisations, [destination](const SAnalyticsInitialisation& pending)
                  { return pending.m_pDestination == destination; });
}

void REZodedudad::Initialise()
{
    std::vector<SAnalyticsInitialisation> pending;
    pending.swap(m_pendingInitialisations);
    for (const SAnalyticsInitialisation& initialisation : pending)
        initialisation.m_pDestination->Init(initialisation.m_sName, initialisation.m_version);
}

// --- Passed to every active destination ---

void REZodedudad::Log(const char* format, ...)
{
    if (!format)
        return;
    char text[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);

    if (!IsOwnerThread())
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queuedLogs.emplace_back(text);
        return;
    }
    PassLog(text);
}

void REZodedudad::PassLog(const std::string& text)
{
    for (IAnalytics* destination : m_destinations)
    {
        if (destination->m_bActive)
            destination->Log(text);
    }
}

void REZodedudad::SetUser(const std::string& id)
{
    for (IAnalytics* destination : m_destinations)
    {
        if (destination->m_bActive)
            destination->SetUser(id);
    }
}

void REZodedudad::AppActive()
{
    for (IAnalytics* destination : m_destinations)
    {
        if (destination->m_bActive)
            destination->AppActive();
    }
}

void REZodedudad::AppPaused()
{
    for (IAnalytics* destination : m_destinations)
    {
        if (destination->m_bActive)
            destination->AppPaused();
    }
}

void REZodedudad::AppDestroyed()
{
    for (IAnalytics* destination : m_destinations)
    {
        if (destination->m_bActive)
            destination->AppDestroyed();
    }
}

void REZodedudad::DidReceiveMemoryWarning()
{
    for (IAnalytics* destination : m_destinations)
    {
        if (destination->m_bActive)
            destination->DidReceiveMemoryWarning();
    }
}

void REZodedudad::SetKey(const std::string& key, const std::string& value)
{
    for (IAnalytics* destination : m_destinations)
    {
        if (destination->m_bActive)
            destination->SetKey(key, value);
    }
}

void REZodedudad::SetKey(const std::string& key, double value)
{
    for (IAnalytics* destination : m_destinations)
    {
        if (destination->m_bActive)
            destination->SetKey(key, value);
    }
}

void REZodedudad::SetKey(const std::string& key, unsigned long long value)
{
    for (IAnalytics* destination : m_destinations)
    {
        if (destination->m_bActive)
            destination->SetKey(key, value);
    }
}

void REZodedudad::SetCheckpoint(std::string name, std::map<std::string, std::string>* pairs,
                                std::pair<double, std::string> value, AnalyticsEventGroups::Group group,
                                unsigned int filter)
{
    if (!m_bEnabled && !m_bSendAll)
        return;
    for (IAnalytics* destination : m_destinations)
    {
        if (destination->m_bActive && destination->PassFilter(filter))
            destination->SetCheckpoint(name, pairs, value, group);
    }
}

void REZodedudad::StartTimedEvent(std::string name, std::map<std::string, std::string>* pairs)
{
    if (!m_bEnabled && !m_bSendAll)
        return;
    for (IAnalytics* destination : m_destinations)
    {
        if (destination->m_bActive)
            destination->StartTimedEvent(name, pairs);
    }
}

void REZodedudad::EndTimedEvent(std::string name, std::map<std::string, std::string>* pairs)
{
    if (!m_bEnabled && !m_bSendAll)
        return;
    for (IAnalytics* destination : m_destinations)
    {
        if (destination->m_bActive)
            destination->EndTimedEvent(name, pairs);
    }
}

void REZodedudad::SetDoNotTrack(int value)
{
    for (IAnalytics* destination : m_destinations)
        destination->SetDoNotTrack(value);
}

// --- Events ---

void REZodedudad::SendDataEvent(const REZodedudadData& data, bool checkpoint, AnalyticsEventGroups::Group group,
                                unsigned int filter)
{
    if (!IsOwnerThread())
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queuedEvents.push_back({data, checkpoint, group, filter});
        return;
    }
    // Events queued earlier by other threads go first.
    ProcessQueuedEvents();
    Dispatch(data, checkpoint, group, filter);
}

bool REZodedudad::WouldReachAnyone(AnalyticsEventGroups::Group group, unsigned int filter)
{
    // Another thread's event is queued, and the destinations are the owner's to read.
    if (!IsOwnerThread())
        return true;
    AnalyticsEventGroups::Server server = AnalyticsEventGroups::Server0;
    if (!PassesGroups(group, server))
        return false;
    for (IAnalytics* destination : m_destinations)
    {
        if (destination->m_bActive && destination->PassFilter(filter))
            return true;
    }
    return false;
}

bool REZodedudad::PassesGroups(AnalyticsEventGroups::Group group, AnalyticsEventGroups::Server& server) const
{
    server = AnalyticsEventGroups::Server0;
    if (group == AnalyticsEventGroups::AlwaysSend || m_bSendAll)
        return true;
    if (!m_bEnabled)
        return false;
    if (group < 0 || group >= AnalyticsEventGroups::GroupCount)
        return false;
    const AnalyticsEventGroups::SGroupSettings& settings = m_groupSettings.GetSettings(group);
    if (!settings.m_bEnabled)
        return false;
    server = settings.m_server;
    return true;
}

void REZodedudad::Dispatch(const REZodedudadData& data, bool checkpoint, AnalyticsEventGroups::Group group,
                           unsigned int filter)
{
    // Groups and switches decide whether it goes and where.
    AnalyticsEventGroups::Server server = AnalyticsEventGroups::Server0;
    if (!PassesGroups(group, server))
        return;

    // The checkpoint.
    if (checkpoint)
    {
        std::map<std::string, std::string> pairs = data.GetPairs();
        SetCheckpoint(data.GetName(), &pairs, {data.m_checkpointValue, data.m_checkpointText}, group, filter);
    }

    // Every active destination whose filter passes.
    for (IAnalytics* destination : m_destinations)
    {
        if (destination->m_bActive && destination->PassFilter(filter))
            destination->SendDataEventWithID(GetUserID(), data, server);
    }
}

// --- Who ---

std::string REZodedudad::GetUserID() const
{
    std::string id = SignedInUserID();
    if (id.empty())
        return GetNonZelkID();
    return id;
}

std::string REZodedudad::GetNonZelkID() const
{
    std::string machine = CCore::GetDeviceId();
    if (machine.empty())
        return std::string();
    return "NO_ZELK" + machine;
}

// --- Groups ---

void REZodedudad::EnableAnalyticsGroup(bool on, AnalyticsEventGroups::Group group)
{
    m_groupSettings.GetSettings(group).m_bEnabled = on;
}

bool REZodedudad::ApplyEventGroupSettings(int throttle, const JSONObject& settings)
{
    return m_groupSettings.Deserialize(throttle, settings);
}

// --- Threads ---

void REZodedudad::SetOwnerThread(std::thread::id owner)
{
    m_owner.store(owner);
}

bool REZodedudad::IsOwnerThread() const
{
    return std::this_thread::get_id() == m_owner.load();
}

void REZodedudad::ProcessQueuedEvents()
{
    std::vector<SQueuedEvent> events;
    std::vector<std::string> logs;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        events.swap(m_queuedEvents);
        logs.swap(m_queuedLogs);
    }
    for (const std::string& text : logs)
        PassLog(text);
    for (const SQueuedEvent& event : events)
        Dispatch(event.data, event.checkpoint, event.group, event.filter);
}
