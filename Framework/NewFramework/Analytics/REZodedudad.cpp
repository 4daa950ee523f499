#include "Framework/NewFramework/Analytics/REZodedudad.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "Framework/NewFramework/Analytics/IAnalytics.h"

REZodedudad* REZodedudad::s_pInstance = nullptr;

REZodedudad* REZodedudad::Instance()
{
    // Logging reaches here from any thread; the first caller creates the facade.
    static std::mutex creation;
    std::lock_guard<std::mutex> lock(creation);
    if (!s_pInstance)
        s_pInstance = new REZodedudad();
    return s_pInstance;
}

void REZodedudad::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

REZodedudad::REZodedudad() : m_owner(std::this_thread::get_id()) {}

void REZodedudad::Add(IAnalytics* destination)
{
    if (!destination)
        return;
    m_destinations.push_back(destination);
}

void REZodedudad::Remove(IAnalytics* destination)
{
    m_destinations.erase(std::remove(m_destinations.begin(), m_destinations.end(), destination),
                         m_destinations.end());
}

void REZodedudad::Log(const char* format, ...)
{
    if (!format)
        return;
    char text[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);

    std::string line(text);
    for (IAnalytics* destination : m_destinations)
    {
        if (destination->m_bActive)
            destination->Log(line);
    }
}

void REZodedudad::SendDataEvent(const REZodedudadData& data, bool checkpoint, AnalyticsEventGroups::Group group,
                                unsigned int filter)
{
    if (!IsOwnerThread())
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queued.push_back({data, checkpoint, group, filter});
        return;
    }
    ProcessQueuedEvents();
    Dispatch(data, checkpoint, group, filter);
}

void REZodedudad::SetOwnerThread(std::thread::id owner)
{
    m_owner = owner;
}

bool REZodedudad::IsOwnerThread() const
{
    return std::this_thread::get_id() == m_owner;
}

void REZodedudad::ProcessQueuedEvents()
{
    std::vector<SQueuedEvent> queued;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        queued.swap(m_queued);
    }
    for (const SQueuedEvent& event : queued)
        Dispatch(event.data, event.checkpoint, event.group, event.filter);
}

void REZodedudad::Dispatch(const REZodedudadData& data, bool /*checkpoint*/, AnalyticsEventGroups::Group group,
                           unsigned int filter)
{
    AnalyticsEventGroups::Server server = AnalyticsEventGroups::Server0;
    if (group != AnalyticsEventGroups::AlwaysSend && !m_bSendAll)
    {
        if (!m_bEnabled)
            return;
        if (group >= 0 && group < AnalyticsEventGroups::GroupCount)
            server = AnalyticsEventGroups::server[group];
    }

    for (IAnalytics* destination : m_destinations)
    {
        if (destination->m_bActive && destination->PassFilter(filter))
            destination->SendDataEventWithID(std::string(), data, server);
    }
}
