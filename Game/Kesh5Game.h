#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreDelegate.h"
#include "Framework/NewFramework/AdServer/AdRewardEvent.h"
#include "Framework/NewFramework/Analytics/FrameworkAnalyticsEvent.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/IAP/StoreInterfaceDelegate.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelperEvent_TransitionEnded.h"
#include "Game/Events/BankDataAvailable.h"
#include "Game/Events/Event_ScreenChange.h"
#include "Game/Events/InitialProfileLoadEvent.h"
#include "Game/Events/InviteToPrivateGameEvent.h"
#include "Game/Events/QueueNotificationEvent.h"
#include "Game/QueuedProductInfo.h"

class BRMassUserLookup;
class C_AdHandler;
class C_AdManager;
class CAssetBag;
class CDisconnectHelper;
class CEventManager;
class CEveryplayInterface;
class CGameSystemPointers;
class CGiftingManager;
class CLegacyNetworkQueue;
class CMatchmakingManager;
class CPlayerProfileV1;
class CProfileTowerNames;
class CTransitionHelper;

// The period, in seconds, at which the player profile is uploaded to cloud storage.
double get_profile_upload_interval();

// The game's application object: the engine's application that loads the game's content, builds
// its pointer bag and first screen, reacts to the lifecycle and tears the game down in order.
// Main thread only.
class CKesh5Game : public CApp,
                   public CStoreInterfaceDelegate,
                   public CAchievementScoreDelegate,
                   public CObserver<CAdRewardEvent>,
                   public CObserver<CFrameworkAnalyticsEvent>,
                   public CObserver<CBankDataAvailable>,
                   public CObserver<CInitialProfileLoadEvent>,
                   public CObserver<CEvent_ReachabilityChanged_iOSOnly>,
                   public CObserver<CEvent_ScreenChange>,
                   public CObserver<CInviteToPrivateGameEvent>,
                   public CObserver<CTransitionHelperEvent_TransitionEnded>,
                   public CObserver<CQueueNotificationEvent>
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
    void SetupSprites() override;
    // Creates the matchmaking manager (once real-time networking is started).
    void InitMatchmaking();
    void OnCreateSocialSessionFinished(int /*result*/) {}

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
    void StoreNetworkPointers();
    void SetNetworkPointers(CMatchmakingManager* matchmaking, CLegacyNetworkQueue* queue, CDisconnectHelper* helper);
    void ResetNetworkPointers();

    // Empties the notification queue and drops the banner's tween group and the banner.
    void ClearNotifications();

    CGameSystemPointers* GetGamePointers() const { return m_pGamePointers; }
    // Subscribes every observer base to the manager (null: unsubscribes them).
    void SubscribeObservers(CEventManager* events);
    const std::vector<QueuedProductInfo>& GetQueuedPurchases() const { return m_vQueuedPurchases; }

    // The build number the settings screen shows.
    static constexpr char kBuildNumber[] = "11625";

protected:
    // Engine services made by the given factory (tests run the game without a window).
    explicit CKesh5Game(std::unique_ptr<CAppServiceFactory> factory);

    // The application's reactions to its events come with the services that send them.
    void HandleEvent(CAdRewardEvent* /*event*/) override {}
    void HandleEvent(CFrameworkAnalyticsEvent* /*event*/) override {}
    void HandleEvent(CBankDataAvailable* /*event*/) override {}
    void HandleEvent(CInitialProfileLoadEvent* /*event*/) override {}
    void HandleEvent(CEvent_ReachabilityChanged_iOSOnly* /*event*/) override {}
    void HandleEvent(CEvent_ScreenChange* /*event*/) override {}
    void HandleEvent(CInviteToPrivateGameEvent* /*event*/) override {}
    void HandleEvent(CTransitionHelperEvent_TransitionEnded* /*event*/) override {}
    void HandleEvent(CQueueNotificationEvent* /*event*/) override {}

private:
    // The energy notice (while energy is below its cap) and the two reminders.
    void PostBackgroundNotifications(const CPlayerProfileV1& profile);
    // Reports a failed start once and leaves the application without services.
    void ReportLoadFailure(const std::string& what);
    // Undoes content loading, newest first; safe when loading never ran or stopped early.
    void TearDownGame();

    CGameSystemPointers* m_pGamePointers = nullptr; // owned
    float m_fMarkOnlineTimer = -1.0f;
    float m_fMarkOnlineInterval = 60.0f;
    float m_fServerSettingsPollTimer = 10.0f;
    std::shared_ptr<CAssetBag> m_pAssetBag;
    std::vector<QueuedProductInfo> m_vQueuedPurchases;
    bool m_bProductDataReady = false;
    bool m_bBankDataAvailable = false;
    bool m_bBankDataAltAvailable = false;
    bool m_bUpdateGameStateOnChange = false;
    bool m_bCheckFriendOnline = false;
    bool m_bGameSettingsPending = false;
    int m_iFriendListRefresh = 0;
    std::string m_sOnlineStatus = "menu";
    int m_iServerSettingsPollInterval = 10;
    bool m_bShouldPollServerSettings = false;
    std::string m_sStarterPackEventBanner;
    std::string m_sClubStarterPackEventBanner;
    bool m_bRealtimeNetworkPending = true;
    bool m_bLoggedIn = false;
    bool m_bPushNoteRegistration = false;
    // The match networking services that StoreNetworkPointers keeps.
    CMatchmakingManager* m_pSavedMatchmakingManager = nullptr;
    CLegacyNetworkQueue* m_pSavedNetworkQueue = nullptr;
    CDisconnectHelper* m_pSavedDisconnectHelper = nullptr;
    CTransitionHelper* m_pTransitionHelper = nullptr; // owned
    int m_iNotificationGroup = -1;

    // What the application creates for the bag without the bag owning it.
    std::unique_ptr<CEveryplayInterface> m_pEveryplay;
    // How the profile names tower types, through the tower factory's table.
    std::unique_ptr<CProfileTowerNames> m_pProfileTowerNames;
    C_AdManager* m_pAdManager = nullptr;
    C_AdHandler* m_pAdHandler = nullptr;
    BRMassUserLookup* m_pMassUserLookup = nullptr;
    CGiftingManager* m_pGiftingManager = nullptr;
    bool m_bLoadFailureReported = false;
};
