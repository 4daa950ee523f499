#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Our own face of the Steam client library: the calls, payloads and callback ids the game uses,
// and nothing of the client's own headers. The library in use is a layer (ISteamAPI) that tests
// replace with a scripted one; the production layer has no Steam client behind it, except the
// local account that stands in for a Steam user while the game talks to the local services
// double. Every interface getter may answer null, meaning the client is absent; callers then
// skip the call. Main thread only.

using CSteamID = uint64_t;
using SteamAPICall_t = uint64_t;
using SteamLeaderboard_t = uint64_t;
using SteamLeaderboardEntries_t = uint64_t;
using HHTMLBrowser = uint32_t;
using AppId_t = uint32_t;

// An account id (the low 32 bits of a Steam id) in the public universe, individual, instance 1.
constexpr uint64_t kSteamIndividualAccountBase = 0x110000100000000ull;
inline CSteamID SteamIDFromAccount(uint32_t accountId)
{
    return kSteamIndividualAccountBase + accountId;
}
inline uint32_t AccountFromSteamID(CSteamID id)
{
    return static_cast<uint32_t>(id & 0xFFFFFFFFull);
}

// --- Callback payloads, each under the client's callback id ---
struct GameOverlayActivated_t
{
    static constexpr int k_iCallback = 331;
    uint8_t m_bActive = 0;
};
struct GameLobbyJoinRequested_t
{
    static constexpr int k_iCallback = 333;
    CSteamID m_steamIDLobby = 0;
    CSteamID m_steamIDFriend = 0;
};
struct LobbyInvite_t
{
    static constexpr int k_iCallback = 503;
    CSteamID m_ulSteamIDUser = 0;
    CSteamID m_ulSteamIDLobby = 0;
    uint64_t m_ulGameID = 0;
};
struct LobbyEnter_t
{
    static constexpr int k_iCallback = 504;
    CSteamID m_ulSteamIDLobby = 0;
    uint32_t m_rgfChatPermissions = 0;
    bool m_bLocked = false;
    uint32_t m_EChatRoomEnterResponse = 0;
};
struct LobbyDataUpdate_t
{
    static constexpr int k_iCallback = 505;
    CSteamID m_ulSteamIDLobby = 0;
    CSteamID m_ulSteamIDMember = 0;
    uint8_t m_bSuccess = 0;
};
struct LobbyChatUpdate_t
{
    static constexpr int k_iCallback = 506;
    CSteamID m_ulSteamIDLobby = 0;
    CSteamID m_ulSteamIDUserChanged = 0;
    CSteamID m_ulSteamIDMakingChange = 0;
    uint32_t m_rgfChatMemberStateChange = 0; // 1: the user entered
};
struct LobbyMatchList_t
{
    static constexpr int k_iCallback = 510;
    uint32_t m_nLobbiesMatching = 0;
};
struct LobbyKicked_t
{
    static constexpr int k_iCallback = 512;
    CSteamID m_ulSteamIDLobby = 0;
    CSteamID m_ulSteamIDAdmin = 0;
    uint8_t m_bKickedDueToDisconnect = 0;
};
struct LobbyCreated_t
{
    static constexpr int k_iCallback = 513;
    int32_t m_eResult = 0; // 1: success
    CSteamID m_ulSteamIDLobby = 0;
};
struct MicroTxnAuthorizationResponse_t
{
    static constexpr int k_iCallback = 152;
    AppId_t m_unAppID = 0;
    uint64_t m_ulOrderID = 0;
    uint8_t m_bAuthorized = 0;
};
struct DlcInstalled_t
{
    static constexpr int k_iCallback = 1005;
    AppId_t m_nAppID = 0;
};
struct UserStatsReceived_t
{
    static constexpr int k_iCallback = 1101;
    uint64_t m_nGameID = 0;
    int32_t m_eResult = 0; // 1: success
    CSteamID m_steamIDUser = 0;
};
struct UserStatsStored_t
{
    static constexpr int k_iCallback = 1102;
    uint64_t m_nGameID = 0;
    int32_t m_eResult = 0;
};
struct UserAchievementStored_t
{
    static constexpr int k_iCallback = 1103;
    uint64_t m_nGameID = 0;
};
struct LeaderboardFindResult_t
{
    static constexpr int k_iCallback = 1104;
    SteamLeaderboard_t m_hSteamLeaderboard = 0;
    uint8_t m_bLeaderboardFound = 0;
};
struct LeaderboardScoresDownloaded_t
{
    static constexpr int k_iCallback = 1105;
    SteamLeaderboard_t m_hSteamLeaderboard = 0;
    SteamLeaderboardEntries_t m_hSteamLeaderboardEntries = 0;
    int32_t m_cEntryCount = 0;
};
struct LeaderboardScoreUploaded_t
{
    static constexpr int k_iCallback = 1106;
    uint8_t m_bSuccess = 0;
    SteamLeaderboard_t m_hSteamLeaderboard = 0;
    int32_t m_nScore = 0;
};
struct HTML_BrowserReady_t
{
    static constexpr int k_iCallback = 4501;
    HHTMLBrowser unBrowserHandle = 0;
};
struct HTML_NeedsPaint_t
{
    static constexpr int k_iCallback = 4502;
    HHTMLBrowser unBrowserHandle = 0;
    const char* pBGRA = nullptr; // wide × tall pixels, blue, green, red, alpha
    uint32_t unWide = 0;
    uint32_t unTall = 0;
    uint32_t unUpdateX = 0;
    uint32_t unUpdateY = 0;
    uint32_t unUpdateWide = 0;
    uint32_t unUpdateTall = 0;
};
struct HTML_StartRequest_t
{
    static constexpr int k_iCallback = 4503;
    HHTMLBrowser unBrowserHandle = 0;
    const char* pchURL = "";
};
struct HTML_CloseBrowser_t
{
    static constexpr int k_iCallback = 4504;
    HHTMLBrowser unBrowserHandle = 0;
};
struct HTML_FinishedRequest_t
{
    static constexpr int k_iCallback = 4506;
    HHTMLBrowser unBrowserHandle = 0;
    const char* pchURL = "";
};

struct LeaderboardEntry_t
{
    CSteamID m_steamIDUser = 0;
    int32_t m_nGlobalRank = 0;
    int32_t m_nScore = 0;
    int32_t m_cDetails = 0;
};

// --- The client's interfaces ---
class ISteamUser
{
public:
    virtual ~ISteamUser() = default;
    virtual bool BLoggedOn() = 0;
    virtual CSteamID GetSteamID() = 0;
    virtual bool GetUserDataFolder(char* buffer, int size) = 0;
};

class ISteamFriends
{
public:
    static constexpr int kFriendFlagImmediate = 4;
    virtual ~ISteamFriends() = default;
    virtual const char* GetPersonaName() = 0;
    virtual int GetFriendCount(int flags) = 0;
    virtual CSteamID GetFriendByIndex(int index, int flags) = 0;
    virtual bool HasFriend(CSteamID id, int flags) = 0;
    virtual const char* GetFriendPersonaName(CSteamID id) = 0;
    virtual void ActivateGameOverlay(const char* dialog) = 0;
    virtual void ActivateGameOverlayToStore(AppId_t appId, int flag) = 0;
    virtual void ActivateGameOverlayInviteDialog(CSteamID lobby) = 0;
    // 0: none; -1: still loading; otherwise an image handle.
    virtual int GetLargeFriendAvatar(CSteamID id) = 0;
    virtual bool SetRichPresence(const char* key, const char* value) = 0;
    virtual void ClearRichPresence() = 0;
};

class ISteamUtils
{
public:
    virtual ~ISteamUtils() = default;
    virtual AppId_t GetAppID() = 0;
    virtual const char* GetIPCountry() = 0;
    virtual bool GetImageSize(int image, uint32_t* width, uint32_t* height) = 0;
    virtual bool GetImageRGBA(int image, uint8_t* buffer, int size) = 0;
    virtual bool IsOverlayEnabled() = 0;
};

class ISteamUserStats
{
public:
    virtual ~ISteamUserStats() = default;
    virtual bool RequestCurrentStats() = 0;
    virtual bool GetStat(const char* name, int32_t* value) = 0;
    virtual bool SetStat(const char* name, int32_t value) = 0;
    virtual bool SetAchievement(const char* name) = 0;
    virtual bool StoreStats() = 0;
    // The calls below answer a call handle; 0: the call could not be issued.
    virtual SteamAPICall_t FindLeaderboard(const char* name) = 0;
    virtual const char* GetLeaderboardName(SteamLeaderboard_t leaderboard) = 0;
    // request 0: global, 2: friends.
    virtual SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t leaderboard, int request, int first,
                                                      int last) = 0;
    virtual bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int index,
                                               LeaderboardEntry_t* entry) = 0;
    // method 1: keep the best.
    virtual SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t leaderboard, int method, int32_t score) = 0;
};

class ISteamMatchmaking
{
public:
    virtual ~ISteamMatchmaking() = default;
    // type 0: private.
    virtual SteamAPICall_t CreateLobby(int type, int maxMembers) = 0;
    virtual SteamAPICall_t JoinLobby(CSteamID lobby) = 0;
    virtual void LeaveLobby(CSteamID lobby) = 0;
    virtual bool InviteUserToLobby(CSteamID lobby, CSteamID invitee) = 0;
    virtual int GetNumLobbyMembers(CSteamID lobby) = 0;
    virtual CSteamID GetLobbyMemberByIndex(CSteamID lobby, int index) = 0;
};

class ISteamApps
{
public:
    virtual ~ISteamApps() = default;
    virtual const char* GetCurrentGameLanguage() = 0;
    virtual int GetDLCCount() = 0;
    virtual bool BGetDLCDataByIndex(int index, AppId_t* appId, bool* available, char* name, int nameSize) = 0;
    virtual bool BIsDlcInstalled(AppId_t appId) = 0;
};

class ISteamHTMLSurface
{
public:
    virtual ~ISteamHTMLSurface() = default;
    virtual bool Init() = 0;
    virtual SteamAPICall_t CreateBrowser(const char* userAgent, const char* userCSS) = 0;
    virtual void RemoveBrowser(HHTMLBrowser browser) = 0;
    virtual void LoadURL(HHTMLBrowser browser, const char* url, const char* postData) = 0;
    virtual void SetSize(HHTMLBrowser browser, uint32_t width, uint32_t height) = 0;
    virtual void SetKeyFocus(HHTMLBrowser browser, bool focus) = 0;
    virtual void SetPageScaleFactor(HHTMLBrowser browser, float zoom, int x, int y) = 0;
    virtual void ExecuteJavascript(HHTMLBrowser browser, const char* script) = 0;
    virtual void MouseDown(HHTMLBrowser browser, int button) = 0;
    virtual void MouseUp(HHTMLBrowser browser, int button) = 0;
    virtual void MouseMove(HHTMLBrowser browser, int x, int y) = 0;
    virtual void MouseWheel(HHTMLBrowser browser, int delta) = 0;
    virtual void KeyDown(HHTMLBrowser browser, uint32_t nativeKeyCode, int modifiers, bool isSystemKey) = 0;
    virtual void KeyUp(HHTMLBrowser browser, uint32_t nativeKeyCode, int modifiers) = 0;
    virtual void KeyChar(HHTMLBrowser browser, uint32_t unicodeChar, int modifiers) = 0;
    virtual void AllowStartRequest(HHTMLBrowser browser, bool allowed) = 0;
};

// The client library as a whole.
class ISteamAPI
{
public:
    virtual ~ISteamAPI() = default;
    virtual bool IsSteamRunning() = 0;
    // Starts the library; true when it can be used.
    virtual bool Init() = 0;
    // Whether an earlier Init (or the local account) left the library usable.
    virtual bool IsInitialised() = 0;
    virtual void Shutdown() = 0;
    // Delivers the pending callbacks and call results through the registry.
    virtual void RunCallbacks() = 0;

    virtual ISteamUser* User() = 0;
    virtual ISteamFriends* Friends() = 0;
    virtual ISteamUtils* Utils() = 0;
    virtual ISteamUserStats* UserStats() = 0;
    virtual ISteamMatchmaking* Matchmaking() = 0;
    virtual ISteamApps* Apps() = 0;
    virtual ISteamHTMLSurface* HTMLSurface() = 0;

    // The services opened a microtransaction for this user; the player's answer comes as
    // MicroTxnAuthorizationResponse_t. The real client hears of the order from Steam itself and
    // asks in its overlay, so by default nothing is done here.
    virtual void MicroTxnStarted(uint64_t /*orderId*/, const std::string& /*itemId*/,
                                 const std::string& /*description*/)
    {
    }
};

// The layer in use: the production one unless a test put another in place.
ISteamAPI& SteamLayer();
// Puts a layer in place (the caller keeps it; it must outlive its use); null restores the
// production layer.
void SetSteamLayer(ISteamAPI* layer);
// Changes with every SetSteamLayer, so answers kept from one layer are not taken for another's.
uint64_t SteamLayerGeneration();
// The local account: while on, the production layer reports a signed-in user whose account id
// derives from the stored vendor id.
void SetSteamLocalAccount(bool enabled);
bool GetSteamLocalAccount();
// Asks the player whether to buy an item, and calls the answer once: true to buy.
using SteamLocalPurchaseQuestion = std::function<void(const std::string& itemId, const std::string& description,
                                                      std::function<void(bool buy)> answer)>;
// The local account's stand-in for the overlay's payment approval (set by the game; empty: every
// order the local account starts is declined).
void SetSteamLocalPurchaseQuestion(SteamLocalPurchaseQuestion question);
// The local account's number: a 32-bit value derived from the vendor id, never 0.
uint32_t SteamLocalAccountNumber(const std::string& vendorId);
// The local account's persona name, told apart by a digest of its secret.
std::string SteamLocalPersonaName(const std::string& secret);
// What the local account's login brings as its confirmation: a digest of its secret and the
// identifier, which only the machine user holding the secret can make.
std::string SteamLocalAccountProof(const std::string& secret, const std::string& identifier);

// --- Callback registry ---
// Registered receivers of callbacks (by callback id) and of call results (by call handle). A
// layer hands each delivery to Dispatch; receivers removed during a delivery are not called.
class CSteamCallbackRegistry
{
public:
    using Receiver = std::function<void(const void* payload, bool ioFailure)>;

    static CSteamCallbackRegistry& Instance();

    // A token for Unregister; never 0.
    uint64_t RegisterCallback(int callbackId, Receiver receiver);
    uint64_t RegisterCallResult(SteamAPICall_t call, int callbackId, Receiver receiver);
    void Unregister(uint64_t token);

    // Every receiver of the callback id, in registration order.
    void DispatchCallback(int callbackId, const void* payload);
    // The receivers waiting for the call with that id; they are released once told.
    void DispatchCallResult(SteamAPICall_t call, int callbackId, const void* payload, bool ioFailure);
    // How many receivers wait on the callback id, or on call results of it.
    size_t CountReceivers(int callbackId) const;

private:
    struct SEntry
    {
        uint64_t token = 0;
        int callbackId = 0;
        SteamAPICall_t call = 0; // 0: a callback, not a call result
        std::shared_ptr<Receiver> receiver;
    };
    std::vector<SEntry> m_entries;
    uint64_t m_uNextToken = 1;
};

// A receiver of one callback structure for as long as it lives. The function may be set later
// and is called with each payload while set.
template <class T> class SteamCallbackFunctor
{
public:
    explicit SteamCallbackFunctor(std::function<void(const T&)> function = {}) : m_function(std::move(function))
    {
        m_uToken =
            CSteamCallbackRegistry::Instance().RegisterCallback(T::k_iCallback,
                                                                [this](const void* payload, bool)
                                                                {
                                                                    if (m_function)
                                                                        m_function(*static_cast<const T*>(payload));
                                                                });
    }
    ~SteamCallbackFunctor() { CSteamCallbackRegistry::Instance().Unregister(m_uToken); }
    SteamCallbackFunctor(const SteamCallbackFunctor&) = delete;
    SteamCallbackFunctor& operator=(const SteamCallbackFunctor&) = delete;

    void SetFunction(std::function<void(const T&)> function) { m_function = std::move(function); }

private:
    std::function<void(const T&)> m_function;
    uint64_t m_uToken = 0;
};

// A receiver of the result of one call at a time: binding a new call drops the pending one; a
// handle of 0 registers nothing.
template <class T> class SteamAsyncTaskFunctor
{
public:
    SteamAsyncTaskFunctor() = default;
    ~SteamAsyncTaskFunctor() { Cancel(); }
    SteamAsyncTaskFunctor(const SteamAsyncTaskFunctor&) = delete;
    SteamAsyncTaskFunctor& operator=(const SteamAsyncTaskFunctor&) = delete;

    void Set(SteamAPICall_t call, std::function<void(const T&, bool ioFailure)> function)
    {
        Cancel();
        m_call = call;
        if (call == 0)
            return;
        m_function = std::move(function);
        m_uToken = CSteamCallbackRegistry::Instance().RegisterCallResult(
            call, T::k_iCallback,
            [this](const void* payload, bool ioFailure)
            {
                // The held call ends here; the handler may bind the next one.
                auto function = std::move(m_function);
                m_uToken = 0;
                m_call = 0;
                if (function)
                    function(*static_cast<const T*>(payload), ioFailure);
            });
    }
    void Cancel()
    {
        if (m_uToken != 0)
            CSteamCallbackRegistry::Instance().Unregister(m_uToken);
        m_uToken = 0;
        m_call = 0;
        m_function = nullptr;
    }
    bool IsActive() const { return m_uToken != 0; }
    SteamAPICall_t GetCall() const { return m_call; }

private:
    std::function<void(const T&, bool)> m_function;
    uint64_t m_uToken = 0;
    SteamAPICall_t m_call = 0;
};
