#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/Objects/Profile/Friends/FriendService.h"

class CGameSystemPointers;
struct SGameTime;

// The player's platform friends (Steam, and the social network where it is supported) and which
// of them have an online account. Each screen or task that needs friends owns one: Initialise,
// StartLookup, Process every frame until HasFinishedSearch, then ZelkFriends and Friends. It also
// links a platform service to the signed-in account once the player signs in to that service
// here, and reports failed links. Main thread.
class BRFriendList : public CObserver<CServiceAuthenticateUserResult>, public CObserver<LoginCompleted>
{
public:
    struct FriendServiceInfo
    {
        std::shared_ptr<IFriendService> service;
        bool active = false;         // takes part in lookups
        bool refreshPending = false; // asked for friends, answer not read yet
        float refreshTimer = kRefreshSeconds;
        std::string idPrefix;    // "steam", "fb"
        std::string displayName; // "Steam", "Facebook"
    };

    // The friend data is asked for again this often while periodic refresh is on.
    static constexpr float kRefreshSeconds = 200.0f;

    BRFriendList();
    ~BRFriendList() override;
    // A copy shares the adapters and copies the records and flags, but hears no events.
    BRFriendList(const BRFriendList& other);
    BRFriendList& operator=(const BRFriendList&) = delete;

    // --- Set-up ---
    void Initialise(CGameSystemPointers* pointers);
    // Registers an adapter under the service and evaluates it (Initialise does this for Steam and
    // the social network).
    void AddService(eBRLoginService service, std::shared_ptr<IFriendService> adapter, const std::string& idPrefix,
                    const std::string& displayName);

    // --- The lookup cycle ---
    void StartLookup();
    void Process(const SGameTime& time);
    bool HasFinishedSearch() const;
    // Asks the active services for friends again.
    void RefreshFriendInfo();
    void LookupUsersForService(const eBRLoginService& service);

    // --- Results ---
    // Friends without an account, in key order.
    std::vector<BRFriendInfo> Friends() const;
    // Friends with an account, in key order.
    std::vector<BRFriendInfo> ZelkFriends() const;

    // --- Services ---
    bool HasAnyConnectedServices() const;
    // Signed in to the service on this machine, and linked to the signed-in account.
    std::pair<bool, bool> IsServiceConnected(const eBRLoginService& service) const;
    bool IsServiceConnectedLocally(const eBRLoginService& service) const;
    bool IsServiceZelked(const eBRLoginService& service) const;
    bool HasTriedToZelkService(const eBRLoginService& service) const;
    bool ShouldShowServiceLogInButton(const eBRLoginService& service) const;
    const std::map<eBRLoginService, FriendServiceInfo>& GetServices() const { return m_services; }
    FriendServiceInfo* FindService(const std::string& idPrefix);

    void HandleEvent(CServiceAuthenticateUserResult* event, bool& handled) override;
    void HandleEvent(LoginCompleted* event, bool& handled) override;

    bool m_bInitialised = false;
    bool m_bWaitingForFriendData = false;
    bool m_bLookupSent = false;
    bool m_bResultsProcessed = false;
    bool m_bFriendsAdded = false; // the challenge screen reads and clears it
    bool m_bPeriodicRefresh = true;
    eBRLoginService m_ePendingLinkService = BRLOGIN_INVALID;
    int m_iFacebookFriendCount = 0;

protected:
    // The world outside, one call each, so a test can stand in for it.
    virtual BRSessionState GetSessionState() const;
    virtual std::vector<std::string> GetSignedInProviders() const;
    virtual void LinkService(eBRLoginService service);
    // Hands the keys to the shared mass lookup.
    virtual void SearchKeys(const std::vector<std::string>& keys);

private:
    void EvaluateService(eBRLoginService service);
    void MergeLookupResults();
    void ReportLinkError(const std::string& state, eBRLoginService service, const std::string& reason) const;

    CGameSystemPointers* m_pPointers = nullptr;
    std::map<eBRLoginService, FriendServiceInfo> m_services;
    std::map<std::string, BRFriendInfo> m_friends; // by prefixed platform id
};
