// The application object's reactions to the system's events and to the engine's callbacks.
#include <memory>
#include <string>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Kesh5Game.h"

namespace
{
// The names of the reachability states, for analytics.
constexpr const char* eREACH_AvailabilityStrings[] = {"eREACH_None", "eREACH_ReachableViaEthernet",
                                                      "eREACH_ReachableViaWifi", "eREACH_ReachableViaWWAN",
                                                      "eREACH_ReachableViaUnknown"};
} // namespace

void CKesh5Game::HandleEvent(CFrameworkAnalyticsEvent* event)
{
    if (!event->m_pData)
        return;
    // 1. After the first login the record goes out at once.
    if (m_bLoggedIn)
    {
        REZodedudad::Instance()->SendDataEvent(*event->m_pData, event->m_bCheckpoint,
                                               static_cast<AnalyticsEventGroups::Group>(0), 2);
        if (event->m_bOwnsData)
            delete event->m_pData;
        return;
    }
    // 2. Before it, the record waits, in a backlog of bounded size: a game that never signs in
    // must not hold every record of the run.
    std::unique_ptr<REZodedudadData> held(event->m_bOwnsData ? event->m_pData : new REZodedudadData(*event->m_pData));
    if (m_heldAnalytics.size() >= kMaxHeldAnalytics)
    {
        if (!m_bHeldAnalyticsOverflowLogged)
            LOG_WARNING("More than %zu analytics records wait for a login; the oldest are dropped", kMaxHeldAnalytics);
        m_bHeldAnalyticsOverflowLogged = true;
        m_heldAnalytics.pop_front();
    }
    m_heldAnalytics.push_back({std::move(held), event->m_bCheckpoint});
}

void CKesh5Game::HandleLoginCompleted()
{
    m_bLoggedIn = true;
    // The records held before the first login go out now, each once, in order.
    while (!m_heldAnalytics.empty())
    {
        SHeldAnalytics record = std::move(m_heldAnalytics.front());
        m_heldAnalytics.pop_front();
        REZodedudad::Instance()->SendDataEvent(*record.data, record.checkpoint,
                                               static_cast<AnalyticsEventGroups::Group>(0), 2);
    }
}

void CKesh5Game::HandleEvent(CEvent_ReachabilityChanged_iOSOnly* event)
{
    const int state = static_cast<int>(event->m_eAvailability);
    if (state >= 0 && state < static_cast<int>(std::size(eREACH_AvailabilityStrings)))
        REZodedudad::Instance()->SetKey("Reachability", eREACH_AvailabilityStrings[state]);
    if (state != REACH_NOT_REACHABLE && !BRManager::IsServerTimeAvailable())
        BRManager::GetManager()->FetchNewServerTime(true);
}

void CKesh5Game::HandleEvent(CInitialProfileLoadEvent* /*event*/)
{
    UpdateEventsPanel();
}

void CKesh5Game::DidReceiveMemoryWarning()
{
    REZodedudad::Instance()->DidReceiveMemoryWarning();
}

void CKesh5Game::ScreenResized()
{
    CApp::ScreenResized();
    if (m_pEventManager)
        m_pEventManager->SendEvent(new ScreenResizedEvent());
}
