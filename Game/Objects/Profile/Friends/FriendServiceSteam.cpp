#include "Game/Objects/Profile/Friends/FriendServiceSteam.h"

#include <memory>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"

CFriendServiceSteam::CFriendServiceSteam(CSteamInterface* steam, CEventManager* events)
    : m_pSteam(steam), m_pEvents(events)
{
    if (m_pSteam != nullptr)
        m_pSteam->AddDelegate(this);
}

CFriendServiceSteam::~CFriendServiceSteam()
{
    if (m_pSteam != nullptr)
        m_pSteam->RemoveDelegate(this);
}

bool CFriendServiceSteam::IsUserAuthenticated() const
{
    return m_pSteam != nullptr && m_pSteam->GetUserAuthenticated();
}

void CFriendServiceSteam::AuthenticateUser()
{
    if (m_pSteam != nullptr)
        m_pSteam->AuthenticateUser(true);
}

std::string CFriendServiceSteam::GetUserIdentifier() const
{
    return m_pSteam != nullptr ? m_pSteam->GetLocalPlayerInfo().accountNumber : std::string();
}

std::vector<std::string> CFriendServiceSteam::Friends() const
{
    std::vector<std::string> ids;
    if (m_pSteam == nullptr)
        return ids;
    for (const SPlayerInfo& info : m_pSteam->GetFriends())
        ids.push_back(info.accountNumber);
    return ids;
}

BRFriendInfo CFriendServiceSteam::GetFriendInfo(const std::string& id) const
{
    BRFriendInfo info;
    info.service = "steam";
    info.providerIds["steam"] = "steam_" + id;
    if (m_pSteam == nullptr)
        return info;
    for (const SPlayerInfo& candidate : m_pSteam->GetFriends())
    {
        if (candidate.accountNumber == id)
        {
            info.name = candidate.secondText;
            break;
        }
    }
    return info;
}

void CFriendServiceSteam::PlayerAuthenticated()
{
    if (m_pEvents != nullptr)
        m_pEvents->QueueEvent(std::make_unique<CServiceAuthenticateUserResult>(0, BRLOGIN_STEAM));
}

void CFriendServiceSteam::PlayerAuthenticationFailed(int /*code*/)
{
    if (m_pEvents != nullptr)
        m_pEvents->QueueEvent(std::make_unique<CServiceAuthenticateUserResult>(1, BRLOGIN_STEAM));
}
