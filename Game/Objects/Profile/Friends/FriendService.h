#pragma once

#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Event.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"

// One platform friend as a friend list keeps it: the online account once one is found, the name
// shown, the service it came from and its ids on each provider.
struct BRFriendInfo
{
    std::string accountId; // empty until the lookup finds the account
    std::string name;      // the platform's name, then the account's display name
    std::string service;   // "steam" or "fb"
    bool online = false;
    bool hidden = false;                            // another record of the same account shows it
    std::map<std::string, std::string> providerIds; // provider name → prefixed id ("steam" → "steam_7")
};

// A platform service finished signing its user in: result 0 authenticated, 1 failed.
class CServiceAuthenticateUserResult : public IEvent
{
public:
    CServiceAuthenticateUserResult(int result, eBRLoginService service) : m_iResult(result), m_eService(service) {}
    int m_iResult = 1;
    eBRLoginService m_eService = BRLOGIN_INVALID;
};

// The adapter of one platform friend service. Authentication results are queued on the event
// manager the adapter was given, as `CServiceAuthenticateUserResult`.
class IFriendService
{
public:
    virtual ~IFriendService() = default;
    virtual bool IsUserAuthenticated() const = 0;
    virtual void AuthenticateUser() = 0;
    virtual std::string GetUserIdentifier() const = 0;
    virtual bool CanInviteFriends() const = 0;
    virtual void InviteFriends(const std::string& text) = 0;
    // Asks the platform for the friends again; IsFriendDataReady says when they are in.
    virtual void RefreshFriendInfo() const = 0;
    virtual bool IsFriendDataReady() const = 0;
    // The platform ids of the friends, without prefix.
    virtual std::vector<std::string> Friends() const = 0;
    virtual BRFriendInfo GetFriendInfo(const std::string& id) const = 0;
};
