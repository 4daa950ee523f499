#include "Game/Application/Online/LoginReactions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/AdServer/AdRewardEvent.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/Data/BankData.h"
#include "Game/Events/BankDataAvailable.h"
#include "Game/Events/Event_ScreenChange.h"
#include "Game/Events/RefreshDebugMenu.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Analytics/HeldAnalytics.h"
#include "Game/Application/Online/OnlinePresence.h"
#include "Game/GameContext.h"
#include "Game/GameHooks.h"
#include "Game/Managers/GiftingManager.h"

CLoginReactions::CLoginReactions(const CGameContext& context) : m_context(context) {}

void CLoginReactions::HandleLogin(const LoginCompleted& event)
{
    CGameSystemPointers* pointers = m_context.Bag();
    CBankData* bank = pointers ? pointers->m_pBankData : nullptr;

    // A signed-in player: their analytics id, their wallets to load again, their branch of the
    // settings, and the gifts from now on.
    if (m_context.Hooks().IsSignedIn())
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
        if (m_context.GiftingManager())
            m_context.GiftingManager()->SetStartingTimestamp();
    }

    // A new account that took over an older one.
    if (event.m_eState == BRSessionStateOpenNewUser)
    {
        REZodedudad* analytics = REZodedudad::Instance();
        REZodedudadData merged("accountmerged");
        merged.AddPair("deprecated_userId", analytics->GetNonZelkID());
        merged.AddPair("persisting_userId", m_context.Hooks().GetSignedInUserId());
        // Sent even while analytics is switched off.
        const bool enabled = analytics->m_bEnabled;
        analytics->m_bEnabled = true;
        analytics->SendDataEvent(merged, true, static_cast<AnalyticsEventGroups::Group>(0), 2);
        analytics->m_bEnabled = enabled;
    }

    // Logged in: held analytics go out.
    m_context.HeldAnalytics().LoginCompleted();

    // The player's wallets.
    if (bank)
    {
        bank->AddWallet(Bank::Wallets::Open);
        bank->AddWallet("replay_stats");
        // Only a signed-in player has wallets at the bank: a failed login's fetch is refused.
        if (m_context.Hooks().IsSignedIn())
            bank->GrabOnlineData(m_context.Engine().m_pEventManager);
    }
}

void CLoginReactions::HandleBalances(const CBankDataAvailable& event)
{
    CGameSystemPointers* pointers = m_context.Bag();
    if (event.m_bGlobal || !pointers)
        return;
    CBankData* player = pointers->m_pBankData;
    CBankData* device = pointers->m_pBankDataAlt;
    CEventManager* events = m_context.Engine().m_pEventManager;

    // The player's balances: whoever shows the game state hears it again.
    if (player && event.m_sUserId == player->GetLocalUserID() && !event.m_sUserId.empty())
    {
        CEventManager::SendEvent(events, std::make_unique<CRefreshDebugMenu>());
        m_bPlayerWalletsLoaded = true;
        auto state = std::make_unique<CEvent_ScreenChange>();
        state->m_sScreen = m_context.Presence().GameState();
        CEventManager::SendEvent(events, std::move(state));
        return;
    }

    // The device's balances: medallions earned from offers are paid out once.
    if (!device || event.m_sUserId.empty() || event.m_sUserId != device->GetLocalUserID())
        return;
    const int64_t medallions = device->GetValue(Bank::Wallets::Tapjoy, Bank::Currencies::Medallions);
    const int64_t pending = device->GetValue(Bank::Wallets::Tapjoy, Bank::Currencies::RewardsPending);
    if (medallions > 0)
    {
        auto reward = std::make_unique<CAdRewardEvent>();
        reward->m_sZone = "offers";
        reward->m_sCurrency = Bank::Currencies::Medallions;
        reward->m_uAmount = static_cast<uint32_t>(medallions);
        if (events)
            events->QueueEvent(std::move(reward));
        device->AddValue(Bank::Wallets::Tapjoy, Bank::Currencies::Medallions, -medallions);
        device->AddValue(Bank::Wallets::Tapjoy, Bank::Currencies::RewardsPending, -pending);
    }
    m_bDeviceWalletsLoaded = true;
}
