// The application object's reactions to the system's events and to the engine's callbacks.
#include <memory>
#include <string>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Kesh5Game.h"

namespace
{
// The names of the reachability states, for analytics.
constexpr const char* eREACH_AvailabilityStrings[] = {"eREACH_None", "eREACH_ReachableViaEthernet",
                                                      "eREACH_ReachableViaWifi", "eREACH_ReachableViaWWAN",
                                                      "eREACH_ReachableViaUnknown"};
} // namespace

std::string CKesh5Game::GetSignedInUserId() const
{
    return SignedInUserID();
}

bool CKesh5Game::IsSignedIn() const
{
    BRSession* session = BRSession::GetActiveSession();
    return session && session->GetState() == BRSessionStateOpen;
}

void CKesh5Game::HandleEvent(CEvent_ReachabilityChanged_iOSOnly* event)
{
    const int state = static_cast<int>(event->m_eAvailability);
    if (state >= 0 && state < static_cast<int>(std::size(eREACH_AvailabilityStrings)))
        REZodedudad::Instance()->SetKey("Reachability", eREACH_AvailabilityStrings[state]);
    if (state != REACH_NOT_REACHABLE && !BRManager::IsServerTimeAvailable())
        BRManager::GetManager()->FetchNewServerTime(true);
}

void CKesh5Game::HandleEvent(CGameNetworkEvent<eNET_GameNetTick>* event)
{
    // The next delta from the opponent only makes sense on top of this one.
    const auto* received = static_cast<const SGameNetTick*>(event->m_pPayload);
    if (received != nullptr)
        m_pMatchMessages->KeepTick(received->tick);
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
        m_pEventManager->SendEvent(std::make_unique<ScreenResizedEvent>());
}

void CKesh5Game::HandleEvent(CTransitionHelperEvent_TransitionEnded* event)
{
    m_pNotifications->TransitionEnded(event->m_pTransitionHelper, event->m_iGroup, m_pTransitionHelper.get());
}

void CKesh5Game::HandleEvent(CQueueNotificationEvent* event)
{
    QueueNotification({.id = 0, .duration = event->m_fDuration, .content = event->m_pContent}, false);
}
