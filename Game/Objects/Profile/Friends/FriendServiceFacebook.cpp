#include "Game/Objects/Profile/Friends/FriendServiceFacebook.h"

#include <memory>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Social/FacebookInterface.h"

namespace
{
// The friend list asks for at most this many friends.
constexpr int kFriendRequestCount = 1000;
} // namespace

CFriendServiceFacebook::CFriendServiceFacebook(CFacebookInterface* network, CEventManager* events)
    : m_pNetwork(network), m_pEvents(events)
{
}

bool CFriendServiceFacebook::IsUserAuthenticated() const
{
    return m_pNetwork != nullptr && m_pNetwork->GetIsSessionOpen();
}

void CFriendServiceFacebook::AuthenticateUser()
{
    if (m_pNetwork == nullptr)
        return;
    m_pNetwork->Logout();
    CEventManager* events = m_pEvents;
    m_pNetwork->Login(true,
                      [events](int code)
                      {
                          if (events != nullptr)
                              events->QueueEvent(std::make_unique<CServiceAuthenticateUserResult>(code != 0 ? 1 : 0,
                                                                                                  BRLOGIN_FACEBOOK));
                      });
}

std::string CFriendServiceFacebook::GetUserIdentifier() const
{
    return m_pNetwork != nullptr ? m_pNetwork->GetAccessToken() : std::string();
}

void CFriendServiceFacebook::InviteFriends(const std::string& text)
{
    if (m_pNetwork != nullptr)
        m_pNetwork->InviteFriends(text);
}

void CFriendServiceFacebook::RefreshFriendInfo() const
{
    if (m_pNetwork != nullptr)
        m_pNetwork->RequestFriendsList(kFriendRequestCount);
}

bool CFriendServiceFacebook::IsFriendDataReady() const
{
    return m_pNetwork != nullptr && m_pNetwork->IsFriendDataReady();
}

std::vector<std::string> CFriendServiceFacebook::Friends() const
{
    std::vector<std::string> ids;
    if (m_pNetwork == nullptr)
        return ids;
    for (const SSocialPlayerData& data : m_pNetwork->GetFriendData())
        ids.push_back(data.id);
    return ids;
}

BRFriendInfo CFriendServiceFacebook::GetFriendInfo(const std::string& id) const
{
    BRFriendInfo info;
    info.service = "fb";
    info.providerIds["fb"] = "fb_" + id;
    if (m_pNetwork != nullptr)
    {
        const SSocialPlayerData data = m_pNetwork->GetFriendInfo(id);
        info.name = data.firstName + " " + data.lastName;
    }
    return info;
}
