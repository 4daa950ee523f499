#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreDelegate.h"
#include "Framework/NewFramework/AdServer/AdRewardEvent.h"
#include "Framework/NewFramework/Analytics/FrameworkAnalyticsEvent.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/IAP/StoreInterfaceDelegate.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelperEvent_TransitionEnded.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/Events/BankDataAvailable.h"
#include "Game/Events/Event_ScreenChange.h"
#include "Game/Events/InitialProfileLoadEvent.h"
#include "Game/Events/InviteToPrivateGameEvent.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Events/QueueNotificationEvent.h"
#include "Game/Application/Online/ClanChatRelay.h"
#include "Game/Application/LiveEvents/EnergyRecharge.h"
#include "Game/Analytics/GameAnalytics.h"
#include "Game/GameContext.h"
#include "Game/GameHooks.h"
#include "Game/Application/Startup/GameServerSettings.h"
#include "Game/Analytics/HeldAnalytics.h"
#include "Game/Application/Online/LoginReactions.h"
#include "Game/Match/MatchMessages.h"
#include "Game/Match/MatchNetworkSwap.h"
#include "Game/Application/LiveEvents/NewsPanels.h"
#include "Game/Application/LiveEvents/NotificationBanners.h"
#include "Game/Objects/Chat/ChatMessage.h"
#include "Game/Application/Online/OnlineServicesLink.h"
#include "Game/Application/Online/OnlinePresence.h"
#include "Game/Application/Purchases/PurchaseGrants.h"
#include "Game/Application/Purchases/PurchaseQueue.h"
#include "Game/Application/Purchases/QueuedProductInfo.h"
#include "Game/Application/Online/WatchLinks.h"

class BRMassUserLookup;
struct BRError;
struct BRMessageUserOnline;
struct BRMessageUserOnlineCheck;
struct BRResponseUserOnline;
struct BRResponseUserOnlineCheck;
class C_AdHandler;
class C_AdManager;
class CAssetBag;
class CBasePositionableObject;
class CDisconnectHelper;
class CEventManager;
class CEveryplayInterface;
class CGameSystemPointers;
class CGiftingManager;
class CLegacyNetworkQueue;
class CLocalPurchaseQuestion;
class LoginHelper;
class CMatchmakingManager;
class CTimerTrackerGraph;
class CProfileTowerNames;
class REZodedudadData;
class CTransitionHelper;
class CVornixSpecialEvents;

// The period, in seconds, at which the player profile is uploaded to cloud storage.
double get_profile_upload_interval();

// The game's application object: the engine's application that loads the game's content, builds
// its pointer bag and first screen, reacts to the lifecycle and tears the game down in order.
// Main thread only.
class CKesh5Game : public CApp,
                   public CStoreInterfaceDelegate,
                   public CAchievementScoreDelegate,
                   public CObserver<BRSKUSettingsAvailableEvent>,
                   public CObserver<BRSKUSettingsUpdatedEvent>,
                   public CObserver<CAdRewardEvent>,
                   public CObserver<LoginCompleted>,
                   public CObserver<CFrameworkAnalyticsEvent>,
                   public CObserver<CBankDataAvailable>,
                   public CObserver<CInitialProfileLoadEvent>,
                   public CObserver<CEvent_ReachabilityChanged_iOSOnly>,
                   public CObserver<CEvent_ScreenChange>,
                   public CObserver<CInviteToPrivateGameEvent>,
                   public CObserver<CGameNetworkEvent<eNET_GameNetTick>>,
                   public CObserver<CTransitionHelperEvent_TransitionEnded>,
                   public CObserver<CQueueNotificationEvent>,
                   public IGameHooks
{
public:
    using QueuedProductInfo = ::QueuedProductInfo;

    // The last step starts the Steam client library.
    CKesh5Game();
    ~CKesh5Game() override;

    // --- Start-up ---
    std::string GetGameId() const override;
    void PreRenderInit() override;
    using CApp::LoadContent;
    // Loads the content and opens the first screen; false when the asset archive did not open
    // (the player is told once, and the application then holds no engine or game services).
    bool LoadContent() override;
    // The steps of content loading, in the order they run.
    using EContentStep = ::EContentStep;
    void SetupSprites() override;
    // Creates the matchmaking manager (once real-time networking is started).
    void InitMatchmaking();

    // --- Data hash ---
    // The salted digest of the asset archive, and the one stored beside it.
    std::string CalculateDataHash() const;
    std::string GetDataHash() const;

    // --- Lifecycle ---
    void ApplicationWillResignActive() override;
    void ApplicationWillTerminate() override;
    void ApplicationDidBecomeActive() override;
    void ConnectivityChanged(eREACH_Availability availability) override;
    void NotesEnabled() override;
    int GetAgeGate() override { return -1; }
    // Tears the game down before the engine releases its services.
    void ReleaseServices() override;

    // --- Version ---
    // The version line: "Brannock Ltd v<version>", " S" on the staging cluster, and with details
    // the build number in parentheses and the architecture (a full stop for a player below the
    // age gate).
    void UpdateVersionString(std::string& out, bool withDetails) const;
    // The versions the server settings are asked for: the full text, its major.minor form when
    // it differs, then "Default".
    static std::vector<std::string> MakeServerSettingsVersions(const std::string& full, const std::string& majorMinor);

    // --- Match networking swap ---
    // The bag's match networking services kept aside, swapped for another match's, and put back
    // (CMatchNetworkSwap).
    void StoreNetworkPointers() { m_pNetworkSwap->Store(); }
    void SetNetworkPointers(CMatchmakingManager* matchmaking, CLegacyNetworkQueue* queue, CDisconnectHelper* helper)
    {
        m_pNetworkSwap->Set(matchmaking, queue, helper);
    }
    void ResetNetworkPointers() { m_pNetworkSwap->Reset(); }

    // --- Application events ---
    // The first login completed: analytics records held until now go out (CHeldAnalytics).
    void HandleLoginCompleted() { m_pHeldAnalytics->LoginCompleted(); }
    void DidReceiveMemoryWarning() override;
    void ScreenResized() override;
    // How many analytics records wait for the first login at most.
    static constexpr size_t kMaxHeldAnalytics = CHeldAnalytics::kMaxHeld;
    size_t GetHeldAnalyticsCount() const { return m_pHeldAnalytics->GetCount(); }

    // --- The frame ---
    // The steps of the frame, in the order they run.
    enum class EFrameHook
    {
        BackKey,
        TowerFactoryCheck,
        EngineFrame,
        Transitions,
        RichPresence,
        SteamCallbacks,
        ServerSettingsPoll,
        ClanChat,
        OnlineServices,
        EventsPanel,
        VideoSharePopup,
        Music,
        EventQueue,
        EnergyRecharge,
        PendingProfileSave,
        PlatformTick,
        OnlineMark,
        Matchmaking,
        Tournaments,
        Notifications,
        OnceASecond,
        MatchMessages,
    };
    static const std::vector<EFrameHook>& GetFrameHookOrder();
    // Runs every step of the frame in order.
    void DrawView() override;
    // Adds the energy that whole recharge periods earned since the stored time, up to the cap
    // (CEnergyRecharge).
    void RechargeEnergy() { m_pEnergyRecharge->Process(); }
    // Advances the clan chat and forgets the ids of sent messages that came back (CClanChatRelay).
    void ProcessChat() { m_pClanChat->Process(m_pGamePointers.get(), m_gameTime); }
    // Translates the match messages received since the last frame, unless a screen change or a
    // match hand-over is under way (CMatchMessages).
    void ProcessNetwork() { m_pMatchMessages->Process(); }
    // The ids of clan chat messages this client sent that have not come back yet.
    const std::vector<std::string>& GetSentChatMessageIds() const { return m_pClanChat->SentMessageIds(); }

    // --- Online presence (COnlinePresence) ---
    // Asks whether another session holds the account's mark; the reply may mark this one.
    void CheckAndMarkUserOnline() { m_pPresence->CheckAndMarkUserOnline(); }
    // Marks this session online with the current game state.
    void MarkUserOnline() { m_pPresence->MarkUserOnline(); }
    void OnCheckOnlineCompleted(const BRError* error, const BRResponseUserOnlineCheck& response)
    {
        m_pPresence->OnCheckOnlineCompleted(error, response);
    }
    void OnMarkOnlineCompleted(const BRError* error, const BRResponseUserOnline& response)
    {
        m_pPresence->OnMarkOnlineCompleted(error, response);
    }
    // The mark countdown of the frame: a check when it runs out, unless marking is stopped.
    void ProcessOnlineMark(float frameTime) { m_pPresence->ProcessOnlineMark(frameTime); }

    // --- Actions after a login ---
    // Makes the login helper on the first call, then lets it run what waits for an upload.
    void ProcessLoginHelper();
    LoginHelper* GetLoginHelper() const { return m_pLoginHelper.get(); }
    // How long a mark lasts, in milliseconds, from the settings.
    uint64_t GetMarkDurationFromSettings() const { return m_pPresence->GetMarkDurationFromSettings(); }

    // --- Notification banners (CNotificationBanners) ---
    // Queues a banner (at the front or the back) under a new id, which it answers. The
    // application owns the content node from now on.
    int QueueNotification(SNotificationInfo info, bool atFront) { return m_pNotifications->Queue(info, atFront); }
    // Drops every queued banner with the id, with its content; a banner on screen stays.
    void RemoveNotification(int id) { m_pNotifications->Remove(id); }
    // Starts the next queued banner when none shows.
    void ProcessNotifications(const SGameTime& /*time*/) { m_pNotifications->Process(m_pTransitionHelper.get()); }
    // Draws the banner on screen, above everything else.
    void DrawNotifications() { m_pNotifications->Draw(); }
    // Empties the notification queue and drops the banner's tween group and the banner.
    void ClearNotifications() { m_pNotifications->Clear(m_pTransitionHelper.get()); }
    CBasePositionableObject* GetNotificationBanner() const { return m_pNotifications->GetBanner(); }
    size_t GetQueuedNotificationCount() const { return m_pNotifications->GetQueuedCount(); }

    // --- Purchases: the store's delegate and the queue (CPurchaseQueue) ---
    void RequestProductDataComplete() override { m_pPurchaseQueue->RequestProductDataComplete(); }
    // Queues a paid purchase and writes the queue's file.
    void ProductPurchased(std::string productId) override { m_pPurchaseQueue->ProductPurchased(std::move(productId)); }
    void TransactionFailed(const STransactionFailure& failure) override
    {
        m_pPurchaseQueue->TransactionFailed(failure);
    }
    void TransactionCanceled(std::string productId) override
    {
        m_pPurchaseQueue->TransactionCanceled(std::move(productId));
    }
    void RestoreFailed() override { m_pPurchaseQueue->RestoreFailed(); }
    // Grants every queued purchase that can be granted now: bought by the signed-in player (or
    // by nobody signed in) and of a product the game knows how to grant. The others stay queued.
    void ProcessQueuedPurchases() { m_pPurchaseQueue->ProcessQueuedPurchases(); }

    // --- What a purchase gives (CPurchaseGrants) ---
    // Grants one product: its currencies, then its own content.
    void ProvidePurchaseContent(const std::string& productId) { m_pPurchaseGrants->ProvidePurchaseContent(productId); }
    // The fixed energy and medallions of a product, and what granting it gives now.
    uint64_t GetDefaultEnergyIncreaseForPurchase(const std::string& productId) const
    {
        return m_pPurchaseGrants->GetDefaultEnergyIncreaseForPurchase(productId);
    }
    uint64_t GetDefaultMedallionsIncreaseForPurchase(const std::string& productId) const
    {
        return m_pPurchaseGrants->GetDefaultMedallionsIncreaseForPurchase(productId);
    }
    uint64_t GetCalculatedEnergyIncreaseForPurchase(const std::string& productId) const
    {
        return m_pPurchaseGrants->GetCalculatedEnergyIncreaseForPurchase(productId);
    }
    uint64_t GetCalculatedMedallionsIncreaseForPurchase(const std::string& productId) const
    {
        return m_pPurchaseGrants->GetCalculatedMedallionsIncreaseForPurchase(productId);
    }
    // The factor live events give the reward of watching an advert of that kind; 1 without one.
    int GetAdWatchRewardMultiplier(const std::string& rewardName) const
    {
        return m_pPurchaseGrants->GetAdWatchRewardMultiplier(rewardName);
    }
    // Unlocks the decal of a decal product; whether it was unlocked before (false for any other id).
    bool SetDecalProductPurchased(const std::string& productId)
    {
        return m_pPurchaseGrants->SetDecalProductPurchased(productId);
    }
    // Posts a message to the player's clan chat, only while the player belongs to a clan; the id
    // of a message that went out is kept until it comes back. Answers whether it went out.
    bool SendChatMessage(CChatMessage::eChatMessageType kind, const std::string& name, const std::string& text,
                         int rank)
    {
        return m_pClanChat->Send(m_pGamePointers.get(), kind, name, text, rank);
    }

    // --- Server settings (CGameServerSettings) ---
    // The settings document the game reads: the server's once downloaded, until then the
    // fallback document of the content pack.
    const nlohmann::json& GetServerSettingsDocument() const { return m_pServerSettings->GetServerSettingsDocument(); }
    void SetServerSettingsDocument(const nlohmann::json& document)
    {
        m_pServerSettings->SetServerSettingsDocument(document);
    }
    // Reads the content pack's fallback settings document; false (logged) when it is missing or
    // broken, and the document is then left as it was.
    bool LoadFallbackServerSettings() { return m_pServerSettings->LoadFallbackServerSettings(); }
    // Hands every block of the settings to its owner, in a fixed order; `notify` is false for the
    // first settings and true for an update. A broken block is logged and the others still apply.
    void ProcessSKUSettings(bool notify) { m_pServerSettings->ProcessSKUSettings(notify); }
    // The content half: special events, rule sets, rooms, battle cards and the version gate.
    void ProcessGameSKUSettings(bool notify) { m_pServerSettings->ProcessGameSKUSettings(notify); }
    // The frame's polling step, and the content settings once the screens that show them closed.
    void PollServerSettings(float frameTime) { m_pServerSettings->PollServerSettings(frameTime); }
    // Whether a screen is open whose lists must not change under it.
    bool IsGameRelatedScreenOpen() const { return m_pServerSettings->IsGameRelatedScreenOpen(); }
    // Whether a screen is open that the content settings must wait for.
    bool IsSKUBlockingScreenOpen() const { return m_pServerSettings->IsSKUBlockingScreenOpen(); }
    // Starts real-time networking and matchmaking, once.
    void InitRealtimeMultiplayer(bool useMultiProtocol, bool useLegacyNetworking,
                                 const CApp::SRealtimeNetworkSettings& settings) override;
    // Opens a fresh main menu through the transition screen; false while a main menu is still
    // starting up, or when the screens are not available (logged).
    bool RestartMenu() override;
    // Rebuilds the news panels and tells their observers. Without the server time the panels
    // cannot be placed in time: the rebuild then waits for the first frame that knows it
    // (CNewsPanels).
    void UpdateEventsPanel() { m_pNewsPanels->Update(); }
    // The renewal period of the online mark, from the settings.
    float GetMarkOnlineTimerFromSettings() const { return m_pServerSettings->GetMarkOnlineTimerFromSettings(); }

    // --- Deep links (CWatchLinks) ---
    // Queues a watch request for a "lumo://watch/<id>" link or its web form; false (logged) for
    // any other link or a match id that is empty or holds unexpected characters.
    bool HandleURI(const std::string& uri) override { return m_pWatchLinks->HandleURI(uri); }
    // Queues a request to watch the match (its id upper-cased) for the replay screens.
    void WatchMatchByID(const std::string& matchId, std::string source)
    {
        m_pWatchLinks->WatchMatchByID(matchId, std::move(source));
    }

    CGameSystemPointers* GetGamePointers() const { return m_pGamePointers.get(); }
    // The screen content loading opens first, by its registry name, with its record (the game
    // keeps it): the splash, unless a developer's launch option names another before the start.
    void SetFirstScreen(const std::string& name, std::unique_ptr<IScreenData> data);
    // Subscribes every observer base to the manager (null: unsubscribes them).
    void SubscribeObservers(CEventManager* events) override;
    const std::vector<QueuedProductInfo>& GetQueuedPurchases() const { return m_pPurchaseQueue->Records(); }

    // The build number the settings screen shows.
    static constexpr char kBuildNumber[] = "11625";
    // The architecture the banner and the version line name.
    static constexpr char kArchitecture[] = "A64";

protected:
    // Engine services made by the given factory (tests run the game without a window).
    explicit CKesh5Game(std::unique_ptr<CAppServiceFactory> factory);

    // The application's reactions to its events come with the services that send them.
    // Settings downloaded for the first time, and later ones.
    void HandleEvent(BRSKUSettingsAvailableEvent* /*event*/) override { ProcessSKUSettings(false); }
    void HandleEvent(BRSKUSettingsUpdatedEvent* /*event*/) override { ProcessSKUSettings(true); }
    void HandleEvent(CAdRewardEvent* /*event*/) override {}
    // A login attempt ended: a signed-in player gets their own analytics id, settings and
    // wallets; an account merge is reported (CLoginReactions).
    void HandleEvent(LoginCompleted* event) override { m_pLoginReactions->HandleLogin(*event); }
    // Sends the record after the first login; holds it until then.
    void HandleEvent(CFrameworkAnalyticsEvent* event) override { m_pHeldAnalytics->Take(*event); }
    // Balances arrived: the player's are announced again; the device's pay out offer rewards.
    void HandleEvent(CBankDataAvailable* event) override { m_pLoginReactions->HandleBalances(*event); }
    // The first profile load rebuilds the news panels.
    void HandleEvent(CInitialProfileLoadEvent* event) override;
    // Tells analytics, and fetches the server time once the network is back.
    void HandleEvent(CEvent_ReachabilityChanged_iOSOnly* event) override;
    // Keeps the game state and, when the settings ask for it, marks it at once.
    void HandleEvent(CEvent_ScreenChange* event) override { m_pPresence->ScreenChanged(event->m_sScreen); }
    void HandleEvent(CInviteToPrivateGameEvent* /*event*/) override {}
    // Keeps the merged tick as the base of the next tick delta.
    void HandleEvent(CGameNetworkEvent<eNET_GameNetTick>* event) override;
    // The banner's group ended: the banner goes.
    void HandleEvent(CTransitionHelperEvent_TransitionEnded* event) override;
    // Queues the banner at the back.
    void HandleEvent(CQueueNotificationEvent* event) override;

protected:
    // The application's parts, as the tests' games look at them.
    COnlinePresence& Presence() { return *m_pPresence; }
    CLoginReactions& LoginReactions() { return *m_pLoginReactions; }
    CClanChatRelay& ClanChat() { return *m_pClanChat; }
    CPurchaseQueue& PurchaseQueue() { return *m_pPurchaseQueue; }
    CGameServerSettings& ServerSettings() { return *m_pServerSettings; }

    // --- What the parts ask of the application (IGameHooks) ---
    std::string GetSignedInUserId() const override;
    bool IsSignedIn() const override;
    // Hand the presence requests to the online services' user module.
    void SendOnlineCheck(const BRMessageUserOnlineCheck& message) override;
    void SendMarkOnline(const BRMessageUserOnline& message) override;
    // Told as each step of content loading begins.
    void ContentStepStarted(EContentStep /*step*/) override {}
    // Reports a failed start once and leaves the application without services.
    void ReportLoadFailure(const std::string& what) override;
    std::unique_ptr<CEventManager> TakeEventManager() override { return TakeEventManagerOwnership(); }
    // Loads the live profile from the player's file, applies it and announces the load.
    void LoadLiveProfile() override;

    // One step of the frame.
    virtual void RunFrameHook(EFrameHook hook);
    // Retries a leaderboard submission that failed, when the network and the server's time are
    // there, and tells analytics.
    void RetryLeaderboardSubmission();

    // Undoes content loading, newest first; safe when loading never ran or stopped early.
    void TearDownGame();
    // Before the game goes: the profile's last upload and the offline mark, waited for up to
    // kLeaveOnlineMs of wall time.
    void LeaveOnline();
    static constexpr int kLeaveOnlineMs = 3000;

    std::unique_ptr<CGameSystemPointers> m_pGamePointers;
    // What the parts that take it share; it reads the fields below when used, so it comes first.
    CGameContext m_Context{*this,
                           *this,
                           *this,
                           {.bag = m_pGamePointers,
                            .adHandler = m_pAdHandler,
                            .giftingManager = m_pGiftingManager,
                            .serverSettings = m_pServerSettings,
                            .presence = m_pPresence,
                            .loginReactions = m_pLoginReactions,
                            .purchaseQueue = m_pPurchaseQueue,
                            .purchaseGrants = m_pPurchaseGrants,
                            .clanChat = m_pClanChat,
                            .heldAnalytics = m_pHeldAnalytics,
                            .newsPanels = m_pNewsPanels}};
    // The online mark of the signed-in account.
    std::unique_ptr<COnlinePresence> m_pPresence = std::make_unique<COnlinePresence>(m_Context);
    std::shared_ptr<CAssetBag> m_pAssetBag;
    // The paid purchases waiting to be granted, and what granting gives.
    std::unique_ptr<CPurchaseQueue> m_pPurchaseQueue = std::make_unique<CPurchaseQueue>(m_Context);
    std::unique_ptr<CPurchaseGrants> m_pPurchaseGrants = std::make_unique<CPurchaseGrants>(m_Context);
    // What a login and the balances after it change.
    std::unique_ptr<CLoginReactions> m_pLoginReactions = std::make_unique<CLoginReactions>(m_Context);
    // The news panels and their wait for the server time.
    std::unique_ptr<CNewsPanels> m_pNewsPanels = std::make_unique<CNewsPanels>(m_Context);
    bool m_bRealtimeNetworkPending = true;
    // The server settings, their passes and their polling.
    std::unique_ptr<CGameServerSettings> m_pServerSettings = std::make_unique<CGameServerSettings>(m_Context);
    // The match networking services that StoreNetworkPointers keeps.
    std::unique_ptr<CMatchNetworkSwap> m_pNetworkSwap = std::make_unique<CMatchNetworkSwap>(*this);
    std::unique_ptr<CTransitionHelper> m_pTransitionHelper;
    // The banners above every screen.
    std::unique_ptr<CLocalPurchaseQuestion> m_pLocalPurchaseQuestion;
    std::unique_ptr<CNotificationBanners> m_pNotifications = std::make_unique<CNotificationBanners>();
    // Analytics records that wait for the first login.
    std::unique_ptr<CHeldAnalytics> m_pHeldAnalytics = std::make_unique<CHeldAnalytics>();
    // The energy that time gives back.
    std::unique_ptr<CEnergyRecharge> m_pEnergyRecharge = std::make_unique<CEnergyRecharge>(m_Context);
    int m_iTowerFactoryCheckCountdown = 0;
    float m_fOnceASecondSeconds = 0.0f;
    // Sent clan chat messages not yet seen again.
    std::unique_ptr<CClanChatRelay> m_pClanChat = std::make_unique<CClanChatRelay>();
    // The match messages received, and the last merged match tick.
    std::unique_ptr<CMatchMessages> m_pMatchMessages = std::make_unique<CMatchMessages>(m_Context);
    // The links that open a recorded match.
    std::unique_ptr<CWatchLinks> m_pWatchLinks = std::make_unique<CWatchLinks>(m_Context);
    // The online service layer's start and end.
    std::unique_ptr<COnlineServicesLink> m_pOnlineLink = std::make_unique<COnlineServicesLink>(m_Context, *this);
    // The analytics destination and the records of a start.
    std::unique_ptr<CGameAnalytics> m_pGameAnalytics = std::make_unique<CGameAnalytics>(m_Context);

    // What the application creates for the bag without the bag owning it.
    std::unique_ptr<CEveryplayInterface> m_pEveryplay;
    std::unique_ptr<CVornixSpecialEvents> m_pSpecialEvents;
    std::string m_sFirstScreen = "TQSplashScreen";
    std::unique_ptr<IScreenData> m_pFirstScreenData;
    // How the profile names tower types, through the tower factory's table.
    std::unique_ptr<CProfileTowerNames> m_pProfileTowerNames;
    // Made by the first ProcessLoginHelper; gone with the game's services.
    std::unique_ptr<LoginHelper> m_pLoginHelper;
    // What the application makes and the bag lends.
    std::unique_ptr<C_AdManager> m_pAdManager;
    std::unique_ptr<C_AdHandler> m_pAdHandler;
    std::unique_ptr<BRMassUserLookup> m_pMassUserLookup;
    std::unique_ptr<CGiftingManager> m_pGiftingManager;
    std::unique_ptr<CMatchmakingManager> m_pMatchmakingManager;
    // The timer graph the engine draws (its link is the engine's m_pTimerTrackerGraph).
    std::unique_ptr<CTimerTrackerGraph> m_pTimerGraph;
    bool m_bLoadFailureReported = false;
};
