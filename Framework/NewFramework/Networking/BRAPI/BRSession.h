#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRResponseUser.h"

class CEventManager;
struct BRError;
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

    std::string sessionID;
    uint64_t expires = 0; // milliseconds since 1970-01-01 UTC
};

// The online session: the application's identity towards the account service, the signed-in
// user's token and record. The login flows are not written yet: the session is closed until one
// stores a token. Main thread only.
class BRSession
{
public:
    using StateCallback = std::function<void(BRSession*, BRSessionState, const BRError&)>;

    // The manager's session, created on first use.
    static BRSession* GetActiveSession();

    void Initialise(const int& appID, const int& skuID, const std::string& privateKey, CEventManager* eventManager,
                    eBRZelkServerCluster cluster, StateCallback callback);
    // Runs the session's queued work; called by the manager once a frame.
    void Update(const float& frameTime);

    BRSessionState GetState() const { return m_state; }
    // The held token; empty while no session is open. A secret: never logged.
    const BRAccessToken& GetAccessToken() const { return m_accessToken; }
    // The signed-in user's record; its id is empty when nobody is signed in.
    const BRResponseUser& GetUserDetails() const { return m_user; }
    int GetAppID() const { return m_iAppID; }
    int GetSkuID() const { return m_iSkuID; }
    const std::string& GetPrivateKey() const { return m_sPrivateKey; }
    eBRZelkServerCluster GetServerCluster() const { return m_cluster; }

    // Recorded by the login flows when a user signs in or the session closes.
    void SetUserDetails(const BRResponseUser& user) { m_user = user; }
    void StoreAccessToken(const BRAccessToken& token);

private:
    int m_iAppID = -1;
    int m_iSkuID = -1;
    std::string m_sPrivateKey;
    eBRZelkServerCluster m_cluster = static_cast<eBRZelkServerCluster>(4);
    CEventManager* m_pEventManager = nullptr;
    StateCallback m_stateCallback;
    BRSessionState m_state = BRSessionStateClosed;
    BRAccessToken m_accessToken;
    BRResponseUser m_user;
};
