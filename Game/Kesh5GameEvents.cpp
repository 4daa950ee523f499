// The application object's reactions to the system's events and to the engine's callbacks.
#include <memory>
#include <string>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Data/BankData.h"
#include "Game/Events/Event_ScreenChange.h"
#include "Game/Events/RefreshDebugMenu.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Managers/GiftingManager.h"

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

void CKesh5Game::HandleEvent(LoginCompleted* event)
{
    CBankData* bank = m_pGamePointers ? m_pGamePointers->m_pBankData : nullptr;

    // A signed-in player: their analytics id, their wallets to load again, their branch of the
    // settings, and the gifts from now on.
    if (IsSignedIn())
    {
        const BRResponseUser& user = BRSession::GetActiveSession()->GetUserDetails();
        REZodedudad::Instance()->SetUser(user.brapiID);
        m_bPlayerWalletsLoaded = false;
        m_bDeviceWalletsLoaded = false;
        BRSKUSettings* settings = BRSKUSettings::GetInstance();
        std::vector<std::string> buildIds = settings->GetBuildIDs();
        // Settings that were never set up have nothing to fetch.
        if (!buildIds.empty())
        {
            buildIds.insert(buildIds.begin(), user.shortcode);
            settings->SetBuildIDs(buildIds);
            settings->Poll(0);
        }
        if (m_pGiftingManager)
            m_pGiftingManager->SetStartingTimestamp();
    }

    // A new account that took over an older one.
    if (event->m_eState == BRSessionStateOpenNewUser)
    {
        REZodedudad* analytics = REZodedudad::Instance();
        REZodedudadData merged("accountmerged");
        merged.AddPair("deprecated_userId", analytics->GetNonZelkID());
        merged.AddPair("persisting_userId", GetSignedInUserId());
        // Sent even while analytics is switched off.
        const bool enabled = analytics->m_bEnabled;
        analytics->m_bEnabled = true;
        analytics->SendDataEvent(merged, true, static_cast<AnalyticsEventGroups::Group>(0), 2);
        analytics->m_bEnabled = enabled;
    }

    // Logged in: held analytics go out.
    HandleLoginCompleted();

    // The player's wallets.
    if (bank)
    {
        bank->AddWallet(Bank::Wallets::Open);
        bank->AddWallet("replay_stats");
        // Only a signed-in player has wallets at the bank: a failed login's fetch is refused.
        if (IsSignedIn())
            bank->GrabOnlineData(m_pEventManager);
    }
}

void CKesh5Game::HandleEvent(CBankDataAvailable* event)
{
    if (event->m_bGlobal || !m_pGamePointers)
        return;
    CBankData* player = m_pGamePointers->m_pBankData;
    CBankData* device = m_pGamePointers->m_pBankDataAlt;

    // The player's balances: whoever shows the game state hears it again.
    if (player && event->m_sUserId == player->GetLocalUserID() && !event->m_sUserId.empty())
    {
        CEventManager::SendEvent(m_pEventManager, new CRefreshDebugMenu());
        m_bPlayerWalletsLoaded = true;
        auto* state = new CEvent_ScreenChange();
        state->m_sScreen = m_pPresence->GameState();
        CEventManager::SendEvent(m_pEventManager, state);
        return;
    }

    // The device's balances: medallions earned from offers are paid out once.
    if (!device || event->m_sUserId.empty() || event->m_sUserId != device->GetLocalUserID())
        return;
    const int64_t medallions = device->GetValue(Bank::Wallets::Tapjoy, Bank::Currencies::Medallions);
    const int64_t pending = device->GetValue(Bank::Wallets::Tapjoy, Bank::Currencies::RewardsPending);
    if (medallions > 0)
    {
        auto* reward = new CAdRewardEvent();
        reward->m_sZone = "offers";
        reward->m_sCurrency = Bank::Currencies::Medallions;
        reward->m_uAmount = static_cast<uint32_t>(medallions);
        if (m_pEventManager)
            m_pEventManager->QueueEvent(reward);
        else
            delete reward;
        device->AddValue(Bank::Wallets::Tapjoy, Bank::Currencies::Medallions, -medallions);
        device->AddValue(Bank::Wallets::Tapjoy, Bank::Currencies::RewardsPending, -pending);
    }
    m_bDeviceWalletsLoaded = true;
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
    if (received == nullptr)
        return;
    if (!m_pGameNetTick)
        m_pGameNetTick = std::make_unique<LegacyNet::CGameNetTickMessage>(received->tick);
    else
        *m_pGameNetTick = received->tick;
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

void CKesh5Game::HandleEvent(CTransitionHelperEvent_TransitionEnded* event)
{
    m_pNotifications->TransitionEnded(event->m_pTransitionHelper, event->m_iGroup, m_pTransitionHelper.get());
}

void CKesh5Game::HandleEvent(CQueueNotificationEvent* event)
{
    QueueNotification({.id = 0, .duration = event->m_fDuration, .content = event->m_pContent}, false);
}
