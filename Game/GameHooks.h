#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/App.h"

struct BRMessageUserOnline;
struct BRMessageUserOnlineCheck;
class CEventManager;

// The steps of the game's content loading, in the order they run.
enum class EContentStep
{
    Banner,
    MainThread,
    LegacyFeatures,
    DataHash,
    AssetArchive,
    PartialHash,
    EngineServices,
    TapStream,
    Sprites,
    GameObjects,
    GamePointers,
    LaterPointers,
    Skins,
    TrackList,
    TransitionHelper,
    CannedChat,
    EventsPanel,
    QueuedPurchases,
    PlayerProfile,
    LocalSettings,
    Analytics,
    GameLoadEvent,
    Fonts,
    SaturationShader,
    Store,
    AdHandler,
    AssetBag,
    TimerGraph,
    FirstScreen,
    SpecialEvents,
    Observers,
    ServicePlatform,
    OnlineServices,
    CloudFilesAndCatalogue,
    SocialNetwork,
    Steam,
    PrivateGameInterfaces,
    Session,
    ServerSettings,
    MarkOnlineInterval,
    BundleError,
    ServerTime,
    DeviceInfo,
    DiscordId,
};

// What the application does when one of its parts asks: the player's sign-in, the screens and
// services only the application may restart or start, the presence requests it sends, and the
// steps of content loading that stay its own. The application answers them (tests' games replace
// some); the parts reach them through CGameContext.
class IGameHooks
{
public:
    // --- Sign-in ---
    // The online id of the signed-in player; empty when nobody is signed in.
    virtual std::string GetSignedInUserId() const = 0;
    // Whether the online session is open with a signed-in player.
    virtual bool IsSignedIn() const = 0;

    // --- Screens and services ---
    // Opens a fresh main menu; false when it cannot now.
    virtual bool RestartMenu() = 0;
    // Starts real-time networking and matchmaking, once.
    virtual void InitRealtimeMultiplayer(bool useMultiProtocol, bool useLegacyNetworking,
                                         const CApp::SRealtimeNetworkSettings& settings) = 0;
    // Hand the presence requests to the online services' user module.
    virtual void SendOnlineCheck(const BRMessageUserOnlineCheck& message) = 0;
    virtual void SendMarkOnline(const BRMessageUserOnline& message) = 0;

    // --- Content loading ---
    // Told as each step begins.
    virtual void ContentStepStarted(EContentStep step) = 0;
    // Reports a failed start once and leaves the application without services.
    virtual void ReportLoadFailure(const std::string& what) = 0;
    // The engine's own event manager, handed to the bag for good.
    virtual std::unique_ptr<CEventManager> TakeEventManager() = 0;
    // Loads the live profile from the player's file, applies it and announces the load.
    virtual void LoadLiveProfile() = 0;
    // Subscribes the application's observers to the manager.
    virtual void SubscribeObservers(CEventManager* events) = 0;

protected:
    ~IGameHooks() = default;
};
