#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"

class BRSessionImpl;
class CEventManager;
class I_BRLoginService;
class I_BRSDKApp;
struct BRMessageSession;

// The session's states. 2 to 5 are only reported to the state callback; the session stores 1.
enum BRSessionState : int32_t
{
    BRSessionStateOpening = 0,
    BRSessionStateOpen = 1,
    BRSessionStateOpenNewUser = 2,
    BRSessionStateNoChange = 3,
    BRSessionStateSwitched = 4,
    BRSessionStateSwitchedNewUser = 5,
    BRSessionStateClosed = 6,
    BRSessionStateClosedLoginFailed = 7
};

// The service's session token; held when the id is set and the expiry is not 0.
struct BRAccessToken
{
    BRAccessToken() = default;
    explicit BRAccessToken(const BRMessageSession& session);

    bool IsHeld() const { return !sessionID.empty() && expires != 0; }

    std::string sessionID; // a secret: never logged
    uint64_t expires = 0;  // milliseconds since 1970-01-01 UTC
};

// The program's one session with the online account service: the application's identity
// towards the service, the signed-in user's token and record, the login adaptors and the state.
// A thin facade over BRSessionImpl, which runs each request as a behaviour tree in the frame.
// Main thread only.
class BRSession
{
public:
    using StateCallback = std::function<void(BRSession*, BRSessionState, const BRError&)>;

    // The names of the states, by value.
    static const char* const BRSessionStateStrings[8];

    BRSession();
    ~BRSession();
    BRSession(const BRSession&) = delete;
    BRSession& operator=(const BRSession&) = delete;

    // The manager's session, created on first use.
    static BRSession* GetActiveSession();

    // --- Set-up ---
    void Initialise(const int& appID, const int& skuID, const std::string& privateKey, CEventManager* eventManager,
                    eBRZelkServerCluster cluster, StateCallback callback);
    // Runs the session's queued work; called by the manager once a frame.
    void Update(const float& frameTime);
    // The application adaptor; owned from now on.
    void SetAppInterface(I_BRSDKApp* app);
    // The adaptor of a login service; owned from now on. Null is ignored; one already registered
    // for the service is deleted.
    void AddServiceInterface(const eBRLoginService& service, I_BRLoginService* adaptor);
    // Drops the queued work, the application adaptor, every login adaptor and the state callback:
    // their owner's services are about to go, while the session lives on with the program.
    void ReleaseInterfaces();

    // --- Requests; each ends with one call of the state callback ---
    void Open(bool showWebLogin, bool allowCreate, bool skipLoginAttempt);
    void LoginUsingService(const eBRLoginService& service, bool authWithUI, bool loginFirst, bool allowCreate);
    // Joins another provider's identity to the signed-in account.
    void ZelkService(const eBRLoginService& service, bool authWithUI);
    // Shows the account page of the service.
    void ShowUI();
    void Close(bool deleteCachedToken);

    // --- Queries ---
    BRSessionState GetState() const;
    // The held token; empty while no session is open. A secret: never logged.
    const BRAccessToken& GetAccessToken() const;
    // The signed-in user's record; its id is empty when nobody is signed in.
    const BRResponseUser& GetUserDetails() const;
    int GetAppID() const;
    int GetSkuID() const;
    const std::string& GetPrivateKey() const;
    eBRZelkServerCluster GetServerCluster() const;
    void SetScreenFocalPoint(uint16_t x, uint16_t y);
    // The stored point times the application's view scale.
    void GetScreenFocalPoint(uint16_t& x, uint16_t& y) const;
    // The tags of the supported adaptors in service order, joined with ",".
    std::string GetSupportedInterfaceTags() const;
    // "tag_identifier" of every adaptor whose user is signed in and has an identifier.
    std::vector<std::string> GetLoggedInInterfaceIDs() const;
    std::vector<std::string> GetLoggedInInterfaceProviders() const;
    bool IsAccountUsingService(eBRLoginService service) const;

    // The console variable "zelk.session.logging".
    static void EnableLogging(bool enabled);
    static bool LoggingEnabled();

    // Recorded directly, outside the session's trees; tests of other services use them.
    void SetUserDetails(const BRResponseUser& user);
    void StoreAccessToken(const BRAccessToken& token);

    BRSessionImpl* GetImpl() { return m_pImpl.get(); }

private:
    std::unique_ptr<BRSessionImpl> m_pImpl;
};
