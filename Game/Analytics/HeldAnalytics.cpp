#include "Game/Analytics/HeldAnalytics.h"

#include <utility>

#include "Framework/NewFramework/Analytics/FrameworkAnalyticsEvent.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Debug/Logging.h"

CHeldAnalytics::CHeldAnalytics() = default;
CHeldAnalytics::~CHeldAnalytics() = default;

void CHeldAnalytics::Take(CFrameworkAnalyticsEvent& event)
{
    if (!event.m_pData)
        return;
    // After the first login the record goes out at once.
    if (m_bLoggedIn)
    {
        REZodedudad::Instance()->SendDataEvent(*event.m_pData, event.m_bCheckpoint,
                                               static_cast<AnalyticsEventGroups::Group>(0), 2);
        if (event.m_bOwnsData)
            delete event.m_pData;
        return;
    }
    // Before it, the record waits; a full backlog drops its oldest.
    std::unique_ptr<REZodedudadData> held(event.m_bOwnsData ? event.m_pData : new REZodedudadData(*event.m_pData));
    if (m_held.size() >= kMaxHeld)
    {
        if (!m_bOverflowLogged)
            LOG_WARNING("More than %zu analytics records wait for a login; the oldest are dropped", kMaxHeld);
        m_bOverflowLogged = true;
        m_held.pop_front();
    }
    m_held.push_back({std::move(held), event.m_bCheckpoint});
}

void CHeldAnalytics::LoginCompleted()
{
    m_bLoggedIn = true;
    while (!m_held.empty())
    {
        SHeld record = std::move(m_held.front());
        m_held.pop_front();
        REZodedudad::Instance()->SendDataEvent(*record.data, record.checkpoint,
                                               static_cast<AnalyticsEventGroups::Group>(0), 2);
    }
}
